#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

// Fee tables, each row in force from its D_DATA on: the expedient fee TEXPEDIENTE and the improvement fee
// TMELHORIA (one amount each, twins of one layout) and the cleaning fee TLIMPEZA (an amount by property use and
// built-area band, or a value per m² of built area).
class TdmTaxaValor : public fw::forms::RecordModule {
    Q_OBJECT
public:
    TdmTaxaValor(const QString& table, QObject* parent);

protected:
    void defaults(fw::data::ClientDataset& row) override;
};

class TdmTExpediente : public TdmTaxaValor {
    Q_OBJECT
public:
    explicit TdmTExpediente(QObject* parent = nullptr) : TdmTaxaValor(QStringLiteral("TEXPEDIENTE"), parent) {}
};

class TdmTMelhoria : public TdmTaxaValor {
    Q_OBJECT
public:
    explicit TdmTMelhoria(QObject* parent = nullptr) : TdmTaxaValor(QStringLiteral("TMELHORIA"), parent) {}
};

class TdmTLimpeza : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmTLimpeza(QObject* parent = nullptr);

protected:
    void defaults(fw::data::ClientDataset& row) override;
};

class TFrm_TaxaValor : public fw::forms::RecordForm {
    Q_OBJECT
protected:
    TFrm_TaxaValor(QWidget* owner, const QString& titulo, TdmTaxaValor* module);
};

class TFrm_TExpediente : public TFrm_TaxaValor {
    Q_OBJECT
public:
    explicit TFrm_TExpediente(QWidget* owner = nullptr);
};

class TFrm_TMELHORIA : public TFrm_TaxaValor {
    Q_OBJECT
public:
    explicit TFrm_TMELHORIA(QWidget* owner = nullptr);
};

class TFrm_TLimpeza : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_TLimpeza(QWidget* owner = nullptr);

    // Headings of the uses (rows) and of the built-area bands (columns), in table order.
    static const QStringList TitulosUso;
    static const QStringList TitulosFaixa;
};
