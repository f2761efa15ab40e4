#include "issqn/ModuloISSQN.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "issqn/AliquotasISSQN.h"

using fw::data::ClientDataset;

namespace {

const issqn::TributoServicos kISSQN{
    .Tabela = QStringLiteral("ISSQN"),
    .Chave = QStringLiteral("IDISSQN"),
    .CodigoTributo = QStringLiteral("04"),
    .Receita = &core::ReceitaISSQN,
    .DescricaoPix = QStringLiteral("ISSQN"),
    .ColunasProprias = QStringLiteral("A.DIVIDAATIVA_LIVRO, A.DIVIDAATIVA_FOLHA, A.D_DIVIDAATIVA_DATAINSC")};

}  // namespace

TdmISSQN::TdmISSQN(QObject* parent) : ModuloServicos(kISSQN, parent) {}

void TdmISSQN::defaults(ClientDataset& row)
{
    ModuloServicos::defaults(row);
    const core::AliquotasISSQN vigentes = core::AliquotasISSQNVigentes(*sqlBusca->connection(), core::Hoje());
    row[QStringLiteral("N_ALIQUOTA")] = dinheiro(vigentes.aliquotaPadrao());
}

void TdmISSQN::declareFields(ClientDataset& row)
{
    ModuloServicos::declareFields(row);
    recalculaAo(row, {QStringLiteral("N_VSERVICOS"), QStringLiteral("N_ALIQUOTA"), QStringLiteral("N_TEXPEDIENTE"),
                      QStringLiteral("N_MULTA"), QStringLiteral("N_JUROS"), QStringLiteral("N_DESCONTO")});
}

void TdmISSQN::cdsDadosN_VSERVICOSChange()
{
    ClientDataset& row = *cdsDados;
    row[QStringLiteral("N_VALOR")] = dinheiro(issqn::ValorISSQN(row.field(QStringLiteral("N_VSERVICOS")).asDecimal(),
                                                                row.field(QStringLiteral("N_ALIQUOTA")).asDecimal()));
    valorFinal();
}
