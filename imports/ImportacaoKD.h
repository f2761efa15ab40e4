#pragma once
#include "imports/FormImportacao.h"

// The same-schema copy: the tables of "ANTIGO.FDB" that the table filter passes (only TLF) are emptied here and
// filled again from the side table, columns paired by name (the side table's columns, every one of which this
// table must have).
class TFrm_ImportacaoKDAtual : public imports::FormImportacao {
    Q_OBJECT
public:
    explicit TFrm_ImportacaoKDAtual(QWidget* owner = nullptr);
    // The table filter: the catalogue's name, its blanks cut, is exactly "TLF".
    static bool Copiada(const QString& tabelaDoCatalogo);

protected:
    QList<imports::Secao> secoes() override;
};

// The previous generation's IPTU debts ("FISCORAKD.FDB") added to ours, their 15-character property codes widened
// to our key; a debt whose key (property, instalment, year) is here counts as already present.
class TFrm_ImportacaoKDAntigo : public imports::FormImportacao {
    Q_OBJECT
public:
    explicit TFrm_ImportacaoKDAntigo(QWidget* owner = nullptr);

protected:
    QList<imports::Secao> secoes() override;
};
