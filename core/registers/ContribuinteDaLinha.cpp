#include "core/registers/ContribuinteDaLinha.h"
#include "core/menu/Selecao.h"
#include "framework/forms/RecordForm.h"
#include "framework/ui/DataControls.h"
#include "framework/ui/Messages.h"

namespace core {

fw::data::ClientDataset* addListaContribuintes(fw::forms::RecordModule& modulo, const QString& nome)
{
    return modulo
        .addChain(nome, QStringLiteral("SELECT A.I_IDCONTRIBUINTE, A.CONTRIBUINTE FROM CONTRIBUINTES A"),
                  QStringLiteral("CONTRIBUINTES"), {QStringLiteral("I_IDCONTRIBUINTE")})
        .cds;
}

void abreContribuintes(fw::data::ClientDataset& lista)
{
    lista.close();
    lista.open();
    lista.setIndexFieldName(QStringLiteral("CONTRIBUINTE"));
}

void preencheCPFCNPJ(fw::forms::RecordModule& modulo, const QString& campoCodigo, const QString& campoCPF, const QString& campoCNPJ)
{
    fw::data::ClientDataset& row = *modulo.cdsDados;
    fw::data::ClientDataset& busca = *modulo.cdsBusca;
    const fw::data::Field& codigo = row.field(campoCodigo);
    QVariant cpf, cnpj;
    if (!codigo.isNull()) {
        busca.close();
        busca.setCommandText(QStringLiteral("SELECT X.CPF, X.CNPJ FROM CONTRIBUINTES X WHERE X.I_IDCONTRIBUINTE = :CODIGO"));
        busca.setParam(QStringLiteral("CODIGO"), codigo.asInteger());
        busca.open();
        if (!busca.isEmpty()) {
            cpf = busca.field(0).value();
            cnpj = busca.field(1).value();
        }
        busca.close();
    }
    row[campoCPF] = cpf;
    row[campoCNPJ] = cnpj;
}

void usaContribuinteRegistrado(fw::forms::RecordForm& form, const QString& campo,
                               const QList<fw::ui::DBLookupComboBox*>& escolhas)
{
    try {
        usaRegistro(QStringLiteral("TFrm_Contribuintes"), &form, *form.cdsDados(), campo, QStringLiteral("I_IDCONTRIBUINTE"));
    } catch (const fw::Error& e) {
        fw::Messages::error(e.message());
    }
    for (fw::ui::DBLookupComboBox* escolha : escolhas) {
        if (escolha->list()) abreContribuintes(*escolha->list());
        escolha->reloadList();
    }
}

}  // namespace core
