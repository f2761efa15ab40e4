#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

// The property factor tables: each a code table (location: district and sector) with the dated values of its
// factor, kept in one record form whose page "Fatores" types the values, and written by the code row's one
// apply. Six members declare their tables and texts; the rows are never stamped.
struct TabelaFator {
    QString tabela;                      // code table, as FCONSERVACAO
    QString tabelaValores;               // dated values, as VFCONSERVACAO
    QList<fw::forms::KeyColumn> chave;   // code column, or DISTRITO and SETOR; text filled with "0" to its width
    QStringList rotulosChave;            // captions of K1 (and K2)
    QString rotuloDescricao;             // caption of C2 on DESCRICAO; empty: the table has no description
    QString titulo;
    QVariantList chaveInicial;           // the row opened with the form
    QString formatoRegistro;             // how the page shows I_D; empty: as stored
    QString focoAlterar = QStringLiteral("C2");
    QString rotuloListagem;              // the list's title over DESCRICAO
    QString registroListagem;            // how the list prints I_D; empty: as stored
    QString fatorListagem;               // how the list prints N_VALOR
};

extern const TabelaFator FatorLocalizacao, FatorConservacao, FatorPedologia, FatorTopografia, FatorSituacao,
    FatorTipoImovel;

class TdmFator : public fw::forms::RecordModule {
    Q_OBJECT
public:
    TdmFator(const TabelaFator& fator, QObject* parent);
    // The dated values of the code row (sqlDetalhes → dspDetalhes → cdsDetalhes).
    fw::data::ClientDataset* cdsDetalhes;

protected:
    void declareFields(fw::data::ClientDataset& row) override;
};

class TFrm_Fator : public fw::forms::RecordForm {
    Q_OBJECT
public:
    fw::forms::DetailPage* TabSheet1;  // "Fatores"

protected:
    TFrm_Fator(QWidget* owner, const TabelaFator& fator, TdmFator* module);
};

// The six members.

class TdmFLocalizacao : public TdmFator {
    Q_OBJECT
public:
    explicit TdmFLocalizacao(QObject* parent = nullptr);
};

class TFrm_FLOCALIZACAO : public TFrm_Fator {
    Q_OBJECT
public:
    explicit TFrm_FLOCALIZACAO(QWidget* owner = nullptr);
};

class TdmFConservacao : public TdmFator {
    Q_OBJECT
public:
    explicit TdmFConservacao(QObject* parent = nullptr);
};

class TFrm_FConservacao : public TFrm_Fator {
    Q_OBJECT
public:
    explicit TFrm_FConservacao(QWidget* owner = nullptr);
};

class TdmFPedologia : public TdmFator {
    Q_OBJECT
public:
    explicit TdmFPedologia(QObject* parent = nullptr);
};

class TFrm_FPedologia : public TFrm_Fator {
    Q_OBJECT
public:
    explicit TFrm_FPedologia(QWidget* owner = nullptr);
};

class TdmFTopografia : public TdmFator {
    Q_OBJECT
public:
    explicit TdmFTopografia(QObject* parent = nullptr);
};

class TFrm_FTopografia : public TFrm_Fator {
    Q_OBJECT
public:
    explicit TFrm_FTopografia(QWidget* owner = nullptr);
};

class TdmFSituacao : public TdmFator {
    Q_OBJECT
public:
    explicit TdmFSituacao(QObject* parent = nullptr);
};

class TFrm_FSituacao : public TFrm_Fator {
    Q_OBJECT
public:
    explicit TFrm_FSituacao(QWidget* owner = nullptr);
};

class TdmFTipoImovel : public TdmFator {
    Q_OBJECT
public:
    explicit TdmFTipoImovel(QObject* parent = nullptr);
};

class TFrm_FTipoImovel : public TFrm_Fator {
    Q_OBJECT
public:
    explicit TFrm_FTipoImovel(QWidget* owner = nullptr);
};
