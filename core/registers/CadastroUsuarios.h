#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

namespace core {

// The users register: USUARIOS, the clerks who may log in, with their CPF, password and level. Password,
// confirmation and level are edited in clear text and stored scrambled (CodificaSenha).
class TdmUsuarios : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmUsuarios(QObject* parent = nullptr);

    // The row chain under the register's own names.
    fw::data::Query* const sqlUsuarios = sqlDados;
    fw::data::Provider* const dspUsuarios = dspDados;
    fw::data::ClientDataset* const cdsUsuarios = cdsDados;

    // The columns stored scrambled.
    static const QStringList ColunasCodificadas;

protected:
    void declareFields(fw::data::ClientDataset& row) override;
    // The clear values the clerk typed are scrambled only as the row is posted, so a save that fails and is
    // retried starts again from the clear values and never scrambles twice.
    void derived(fw::data::ClientDataset& row) override;
};

class TFrm_Usuarios : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_Usuarios(QWidget* owner = nullptr);

    static const QStringList Niveis;

protected:
    void afterNovo() override;
    void afterAlterar() override;
    bool formChecks() override;
};

}  // namespace core
