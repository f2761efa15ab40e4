#include "registers/PesquisaImovel.h"
#include "core/menu/FeatureRegistry.h"
#include "core/registers/ChaveImovel.h"

namespace {

QString coluna(const char* nome) { return QLatin1String(nome); }

}  // namespace

TFrm_PesquisaImovel::TFrm_PesquisaImovel(QWidget* owner)
    : SearchDialog(
          owner,
          {.caption = QStringLiteral("Pesquisa Imóvel"),
           .sql = QStringLiteral(
               "SELECT A.IDIMOVEL, A.I_IDCONTRIBUINTE, B.CONTRIBUINTE, B.CPF, B.CNPJ, A.I_IDLOGRADOURO, C.LOGRADOURO, "
               "A.NUMERO, A.DISTRITO, A.SETOR, A.QUADRA, A.LOTE, A.UNIDADE, A.ISENTOIMUNE, A.NULO, A.D_CADASTRO, "
               "A.TIPO, A.N_IPTU, A.N_TAXAS FROM IMOVEIS A "
               "LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE "
               "LEFT JOIN LOGRADOUROS C ON C.I_IDLOGRADOURO = A.I_IDLOGRADOURO"),
           .columns = {{coluna("IDIMOVEL"), QStringLiteral("Imóvel"), 120},
                       {coluna("I_IDCONTRIBUINTE"), QStringLiteral("Cód.Contribuinte"), 130},
                       {coluna("CONTRIBUINTE"), QStringLiteral("Contribuinte"), 200},
                       {coluna("CPF"), QStringLiteral("CPF"), 100},
                       {coluna("CNPJ"), QStringLiteral("CNPJ"), 120},
                       {coluna("I_IDLOGRADOURO"), QStringLiteral("Cód.Logradouro"), 130},
                       {coluna("LOGRADOURO"), QStringLiteral("Logradouro"), 200},
                       {coluna("NUMERO"), QStringLiteral("Número"), 70},
                       {coluna("DISTRITO"), QStringLiteral("Distrito"), 60},
                       {coluna("SETOR"), QStringLiteral("Setor"), 60},
                       {coluna("QUADRA"), QStringLiteral("Quadra"), 60},
                       {coluna("LOTE"), QStringLiteral("Lote"), 33},
                       {coluna("UNIDADE"), QStringLiteral("Unidade"), 70},
                       {coluna("ISENTOIMUNE"), QStringLiteral("Isento/Imune"), 90},
                       {coluna("NULO"), QStringLiteral("Nulo"), 50},
                       {coluna("D_CADASTRO"), QStringLiteral("Dt.Cadastro"), 90},
                       {coluna("TIPO"), QStringLiteral("Tipo"), 200},
                       {coluna("N_IPTU"), QStringLiteral("Vlr.IPTU"), 130},
                       {coluna("N_TAXAS"), QStringLiteral("Vlr.Taxas"), 130}},
           .formats = {{coluna("N_IPTU"), QStringLiteral("###,###,##0.00")},
                       {coluna("N_TAXAS"), QStringLiteral("###,###,##0.00")}},
           .sortField = coluna("IDIMOVEL"),
           .prompt = QStringLiteral("Informe Imóvel"),
           .normalisers = {{coluna("IDIMOVEL"), core::NormalizaChaveImovel()}},
           .results = {{coluna("IDIMOVEL")},
                       {coluna("DISTRITO")},
                       {coluna("SETOR")},
                       {coluna("QUADRA")},
                       {coluna("LOTE")},
                       {coluna("UNIDADE")},
                       {coluna("ISENTOIMUNE")},
                       {coluna("NULO")},
                       {coluna("I_IDCONTRIBUINTE"), 6},
                       {coluna("CONTRIBUINTE")},
                       {coluna("I_IDLOGRADOURO"), 4},
                       {coluna("LOGRADOURO")},
                       {coluna("NUMERO")},
                       {coluna("D_CADASTRO")},
                       {coluna("TIPO")}},
           .numberResults = {coluna("N_IPTU"), coluna("N_TAXAS")},
           .emptiedBoxSearches = true})
{
}

FISCORA_REGISTER_WINDOW(TFrm_PesquisaImovel)
