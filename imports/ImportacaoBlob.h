#pragma once
#include "imports/FormImportacao.h"

// The memo and blob columns of twelve tables (the logo, texts of requests, letters and declarations, permit
// specifications, two ITBI memos) copied from "berlaviablob.FDB" into our rows of the same key. Only non-null side
// values are written; nothing is inserted or deleted.
class TFrm_ImportacaoBlob : public imports::FormImportacao {
    Q_OBJECT
public:
    explicit TFrm_ImportacaoBlob(QWidget* owner = nullptr);

protected:
    QList<imports::Secao> secoes() override;
};

// The assessed IPTU amounts of every property copied from "FISCORAKD.FDB" by key, the side properties streamed in
// their order (a property twice on the side gets the later row); the rate is not copied.
class TFrm_Preenche : public imports::FormImportacao {
    Q_OBJECT
public:
    explicit TFrm_Preenche(QWidget* owner = nullptr);

protected:
    QList<imports::Secao> secoes() override;
};
