#include "tlf/PesquisasTLF.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "framework/ui/EditMask.h"

using namespace fw::forms;

namespace {

const QString kValor = QStringLiteral("###,###,##0.00");

QString coluna(const char* nome) { return QLatin1String(nome); }

}  // namespace

TFrm_PesquisaCalculoTLF::TFrm_PesquisaCalculoTLF(QWidget* owner)
    : SearchDialog(owner,
                   {.caption = QStringLiteral("Cálculo TLF"),
                    .sql = QStringLiteral("SELECT\n  A.ITEM,\n  A.ANO,\n  A.DESCRICAO,\n  A.N_VALOR\nFROM CALCULO_TLF A\n"
                                          "WHERE A.ANO = :ANO\n"),
                    .params = {{QStringLiteral("ANO"), core::AnoTrabalho}},
                    .columns = {{coluna("ITEM"), QStringLiteral("Item"), 90},
                                {coluna("ANO"), QStringLiteral("Ano"), 50},
                                {coluna("DESCRICAO"), QStringLiteral("Descrição"), 420},
                                {coluna("N_VALOR"), QStringLiteral("Valor"), 100}},
                    .formats = {{coluna("N_VALOR"), kValor}},
                    .sortField = coluna("ITEM"),
                    .prompt = QStringLiteral("Informe ITEM"),
                    .results = {{coluna("ITEM")}, {coluna("ANO")}, {coluna("DESCRICAO")}},
                    .showsHint = false})
{
}

TFrm_PesquisaInscricaoTLF::TFrm_PesquisaInscricaoTLF(QWidget* owner)
    : SearchDialog(
          owner,
          {.caption = QStringLiteral("Pesquisa - Inscrição TLF"),
           .sql = QStringLiteral(
               "SELECT\n  A.IDINSCRICAO,\n  A.I_IDCONTRIBUINTE,\n  C.CONTRIBUINTE,\n  C.CPF AS CPF_CONTRIBUINTE,\n"
               "  C.CNPJ AS CNPJ_CONTRIBUINTE,\n  A.D_INICIOATIVIDADES,\n  A.D_FIMATIVIDADES,\n  A.IDIMOVEL,\n"
               "  A.NIVEL1,\n  B.DESCRICAO,\n  B.N_VALOR,\n  A.ISENTO\nFROM TLF_INSCRICAO A\n"
               "LEFT JOIN CALCULO_TLF B ON A.NIVEL1 = B.ITEM AND B.ANO = :ANO\n"
               "LEFT JOIN CONTRIBUINTES C ON A.I_IDCONTRIBUINTE = C.I_IDCONTRIBUINTE\n"),
           .params = {{QStringLiteral("ANO"), core::AnoTrabalho}},
           .columns = {{coluna("IDINSCRICAO"), QStringLiteral("Inscrição TLF"), 90},
                       {coluna("I_IDCONTRIBUINTE"), QStringLiteral("Código"), 60},
                       {coluna("CONTRIBUINTE"), QStringLiteral("Contribuinte"), 240},
                       {coluna("CPF_CONTRIBUINTE"), QStringLiteral("CPF"), 100},
                       {coluna("CNPJ_CONTRIBUINTE"), QStringLiteral("CNPJ"), 125},
                       {coluna("D_INICIOATIVIDADES"), QStringLiteral("Dt.Inicio Atividades"), 120},
                       {coluna("D_FIMATIVIDADES"), QStringLiteral("Dt.Fim Atividades"), 110},
                       {coluna("IDIMOVEL"), QStringLiteral("Código Imóvel"), 130},
                       {coluna("NIVEL1"), QStringLiteral("CNAE"), 80},
                       {coluna("DESCRICAO"), QStringLiteral("Atividade"), 300},
                       {coluna("N_VALOR"), QStringLiteral("Valor"), 90},
                       {coluna("ISENTO"), QStringLiteral("Isento"), 45}},
           .formats = {{coluna("I_IDCONTRIBUINTE"), QStringLiteral("000000")}, {coluna("N_VALOR"), kValor}},
           .sortField = coluna("IDIMOVEL"),
           .prompt = QStringLiteral("Informe Imóvel"),
           .normalisers = {{coluna("IDINSCRICAO"), zeroFill(6)},
                           {coluna("CPF_CONTRIBUINTE"), maskFill(fw::ui::masks::CPF)},
                           {coluna("CNPJ_CONTRIBUINTE"), maskFill(fw::ui::masks::CNPJ)}},
           .results = {{coluna("IDINSCRICAO")}},
           .size = QSize(1000, 520)})
{
}

FISCORA_REGISTER_WINDOW(TFrm_PesquisaCalculoTLF)
FISCORA_REGISTER_WINDOW(TFrm_PesquisaInscricaoTLF)
