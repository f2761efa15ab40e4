#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

namespace core {

// The users register: USUARIOS, the clerks who may log in, with their CPF, password and level. The stored
// password is never shown: the password and confirmation edits start empty, and a password typed in both is
// stored as its hash (SENHA and CONFIRMA alike); both left empty keep the stored one. The level is edited in
// clear text and stored shifted (CodificaSenha).
class TdmUsuarios : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmUsuarios(QObject* parent = nullptr);

    // The row chain under the register's own names.
    fw::data::Query* const sqlUsuarios = sqlDados;
    fw::data::Provider* const dspUsuarios = dspDados;
    fw::data::ClientDataset* const cdsUsuarios = cdsDados;

    // The row's fields the password and confirmation edits write: never read from or written to the table.
    static inline const QString SenhaDigitada = QStringLiteral("SENHADIGITADA");
    static inline const QString ConfirmaDigitada = QStringLiteral("CONFIRMADIGITADA");

protected:
    void declareFields(fw::data::ClientDataset& row) override;
    // The typed password is hashed and the level shifted only as the row is posted, so a save that fails and is
    // retried starts again from the clear values and never shifts twice.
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
