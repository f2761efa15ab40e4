#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

// The dated discount percentages of the property tax, the operating licence fee and the taxi fee: three tables of
// one shape, recorded and listed only. Each member declares its table and title.
struct TabelaDesconto {
    QString tabela;  // as DESCONTOIPTU
    QString titulo;
};

extern const TabelaDesconto DescontoIPTU, DescontoTLF, DescontoTaxi;

class TdmDesconto : public fw::forms::RecordModule {
    Q_OBJECT
public:
    TdmDesconto(const TabelaDesconto& desconto, QObject* parent);

protected:
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;
};

class TFrm_Desconto : public fw::forms::RecordForm {
    Q_OBJECT
protected:
    TFrm_Desconto(QWidget* owner, const TabelaDesconto& desconto, TdmDesconto* module);
};

// The three members.

class TdmDescontoIPTU : public TdmDesconto {
    Q_OBJECT
public:
    explicit TdmDescontoIPTU(QObject* parent = nullptr);
};

class TFrm_DescontoIPTU : public TFrm_Desconto {
    Q_OBJECT
public:
    explicit TFrm_DescontoIPTU(QWidget* owner = nullptr);
};

class TdmDescontoTLF : public TdmDesconto {
    Q_OBJECT
public:
    explicit TdmDescontoTLF(QObject* parent = nullptr);
};

class TFrm_DescontoTLF : public TFrm_Desconto {
    Q_OBJECT
public:
    explicit TFrm_DescontoTLF(QWidget* owner = nullptr);
};

class TdmDescontoTaxi : public TdmDesconto {
    Q_OBJECT
public:
    explicit TdmDescontoTaxi(QObject* parent = nullptr);
};

class TFrm_DescontoTaxi : public TFrm_Desconto {
    Q_OBJECT
public:
    explicit TFrm_DescontoTaxi(QWidget* owner = nullptr);
};
