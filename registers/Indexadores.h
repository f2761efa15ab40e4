#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

// Price indexes IGPM and IPCA: the month's change in percent, one row per month (MES "01".."12") and year (ANO
// "yyyy"), typed by the clerk. The two registers are twins that differ in the table and the title.
class TdmIndexador : public fw::forms::RecordModule {
    Q_OBJECT
public:
    TdmIndexador(const QString& table, QObject* parent);

protected:
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;

private:
    // cdsDadosMESChange, cdsDadosANOChange: "0" in front up to the field's width.
    static void preencheZeros(fw::data::Field& field, int largura);
};

class TdmIGPM : public TdmIndexador {
    Q_OBJECT
public:
    explicit TdmIGPM(QObject* parent = nullptr) : TdmIndexador(QStringLiteral("IGPM"), parent) {}
};

class TdmIPCA : public TdmIndexador {
    Q_OBJECT
public:
    explicit TdmIPCA(QObject* parent = nullptr) : TdmIndexador(QStringLiteral("IPCA"), parent) {}
};

class TFrm_Indexador : public fw::forms::RecordForm {
    Q_OBJECT
protected:
    TFrm_Indexador(QWidget* owner, const QString& titulo, TdmIndexador* module);
};

class TFrm_IGPM : public TFrm_Indexador {
    Q_OBJECT
public:
    explicit TFrm_IGPM(QWidget* owner = nullptr);
};

class TFrm_IPCA : public TFrm_Indexador {
    Q_OBJECT
public:
    explicit TFrm_IPCA(QWidget* owner = nullptr);
};
