#include "registers/Imoveis.h"
#include "core/Globals.h"
#include "core/Rotinas.h"
#include "core/registers/AvaliacaoImovel.h"
#include "framework/Error.h"
#include "framework/ui/Messages.h"

using fw::data::ClientDataset;
using fw::data::Field;

namespace {

const QString kFormatoValor = QStringLiteral("###,###,##0.00");

struct CodigoFator {
    const char* coluna;
    const char* tabela;
    const char* nome;
};

const CodigoFator kCodigosFator[] = {
    {"IDCONSERVACAO", "FCONSERVACAO", "CONSERVACAO"}, {"IDPEDOLOGIA", "FPEDOLOGIA", "PEDOLOGIA"},
    {"IDTOPOGRAFIA", "FTOPOGRAFIA", "TOPOGRAFIA"},    {"IDSITUACAO", "FSITUACAO", "SITUACAO"},
    {"IDTIPOIMOVEL", "FTIPOIMOVEL", "TIPOIMOVEL"},
};

const char* const kEntradasAvaliacao[] = {"DISTRITO", "SETOR", "ISENTOIMUNE", "NULO",
                                          "N_AREATERRENO", "N_AREACONSTRUIDA", "N_PDESCONTO"};

bool editando(const ClientDataset& row)
{
    return row.state() == ClientDataset::State::Insert || row.state() == ClientDataset::State::Edit;
}

QHash<QString, QString> formatos()
{
    QHash<QString, QString> f{{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")},
                              {QStringLiteral("I_IDLOGRADOURO"), QStringLiteral("000")}};
    for (const char* coluna : {"N_AREATERRENO", "N_AREACONSTRUIDA", "N_PDESCONTO"}) f.insert(QLatin1String(coluna), kFormatoValor);
    for (const QString& coluna : core::ColunasAvaliacao(core::RegraAvaliacao::Completa)) f.insert(coluna, kFormatoValor);
    return f;
}

}  // namespace

TdmImoveis::TdmImoveis(QObject* parent)
    : RecordModule(
          {.table = QStringLiteral("IMOVEIS"),
           .keys = {{QStringLiteral("IDIMOVEL")}},
           .sqlDados = QStringLiteral(
               "SELECT\n  A.IDIMOVEL,\n  A.I_IDCONTRIBUINTE,\n  A.I_IDLOGRADOURO,\n  A.NUMERO,\n"
               "  A.CORRESPONDENCIA_ENDERECO,\n  A.CORRESPONDENCIA_NUMERO,\n  A.CORRESPONDENCIA_BAIRRO,\n"
               "  A.CORRESPONDENCIA_CEP,\n  A.CORRESPONDENCIA_CIDADE,\n  A.CORRESPONDENCIA_UF,\n  A.OBS,\n"
               "  A.DISTRITO,\n  A.SETOR,\n  A.QUADRA,\n  A.LOTE,\n  A.UNIDADE,\n  A.ISENTOIMUNE,\n  A.NULO,\n"
               "  A.N_AREATERRENO,\n  A.N_AREACONSTRUIDA,\n  A.N_VTERRENO,\n  A.N_VEDIFICACAO,\n  A.N_VVENAL,\n"
               "  A.N_ALIQUOTA,\n  A.N_IPTU,\n  A.N_PDESCONTO,\n  A.N_VDESCONTO,\n  A.N_IPTULIQUIDO,\n"
               "  A.N_TEXPEDIENTE,\n  A.N_TLIMPEZA,\n  A.N_TMELHORIA,\n  A.N_TAXAS,\n  A.N_IPTUTOTAL,\n"
               "  A.D_CADASTRO,\n  A.DIGITADO,\n  A.ALTERADO,\n  A.IDCONSERVACAO,\n  A.IDPEDOLOGIA,\n"
               "  A.IDTOPOGRAFIA,\n  A.IDSITUACAO,\n  A.IDTIPOIMOVEL,\n  A.TIPO,\n  A.DIVIDAATIVA_LIVRO,\n"
               "  A.DIVIDAATIVA_FOLHA,\n  A.D_DIVIDAATIVA_DATAINSC,\n  B.CONTRIBUINTE,\n  C.LOGRADOURO,\n"
               "  D.DESCRICAO AS CONSERVACAO,\n  E.DESCRICAO AS PEDOLOGIA,\n  F.DESCRICAO AS TOPOGRAFIA,\n"
               "  G.DESCRICAO AS SITUACAO,\n  H.DESCRICAO AS TIPOIMOVEL\n") +
           QLatin1String(kImovelComDescricoes),
           .sqlPesquisa = QStringLiteral(
               "SELECT\n  A.IDIMOVEL,\n  A.I_IDCONTRIBUINTE,\n  B.CONTRIBUINTE,\n  B.CPF,\n  B.CNPJ,\n"
               "  C.LOGRADOURO,\n  A.NUMERO,\n  A.ISENTOIMUNE\nFROM IMOVEIS A\n"
               "LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE\n"
               "LEFT JOIN LOGRADOUROS C ON C.I_IDLOGRADOURO = A.I_IDLOGRADOURO\nORDER BY A.IDIMOVEL\n"),
           .sqlPesquisaC = QStringLiteral("SELECT\n  IDIMOVEL,\n  I_IDCONTRIBUINTE,\n  I_IDLOGRADOURO,\n  NUMERO\n"
                                          "FROM IMOVEIS\n"),
           .newKey = fw::forms::NewKeyRule::Typed,
           .formats = formatos(),
           .searchFormats = {{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")}}},
          parent)
{
}

void TdmImoveis::defaults(ClientDataset& row)
{
    row[QStringLiteral("CORRESPONDENCIA_BAIRRO")] = QStringLiteral("CENTRO");
    row[QStringLiteral("CORRESPONDENCIA_CEP")] = core::CEPPrefeitura;
    row[QStringLiteral("CORRESPONDENCIA_CIDADE")] = core::CidadePrefeitura;
    row[QStringLiteral("CORRESPONDENCIA_UF")] = core::UFPrefeitura;
    row[QStringLiteral("NULO")] = QStringLiteral("N");
    row[QStringLiteral("ISENTOIMUNE")] = QStringLiteral("N");
    row[QStringLiteral("D_CADASTRO")] = QDate::currentDate();
    // In this order the last valuation (at the discount) follows the clearing of the rate, so a new property
    // starts with the land rate in force.
    for (const char* coluna : {"N_AREATERRENO", "N_AREACONSTRUIDA", "N_VTERRENO", "N_VEDIFICACAO", "N_VVENAL",
                               "N_ALIQUOTA", "N_IPTU", "N_PDESCONTO", "N_VDESCONTO", "N_IPTULIQUIDO", "N_TEXPEDIENTE",
                               "N_TLIMPEZA", "N_TMELHORIA", "N_TAXAS", "N_IPTUTOTAL"})
        row[QLatin1String(coluna)] = QVariant::fromValue(fw::Decimal());
    row[QStringLiteral("TIPO")] = QStringLiteral("01 - RESIDENCIAL");
}

void TdmImoveis::declareFields(ClientDataset& row)
{
    row[QStringLiteral("IDIMOVEL")].onChange = [this](Field&) { cdsDadosIDIMOVELChange(); };
    row[QStringLiteral("I_IDCONTRIBUINTE")].onChange = [this](Field&) { cdsDadosI_IDCONTRIBUINTEChange(); };
    row[QStringLiteral("I_IDLOGRADOURO")].onChange = [this](Field&) { cdsDadosI_IDLOGRADOUROChange(); };
    for (const CodigoFator& fator : kCodigosFator) {
        const QString tabela = QLatin1String(fator.tabela), nome = QLatin1String(fator.nome);
        row[QLatin1String(fator.coluna)].onChange = [this, tabela, nome](Field& codigo) { preencheFator(codigo, tabela, nome); };
    }
    for (const char* coluna : kEntradasAvaliacao) row[QLatin1String(coluna)].onChange = [this](Field&) { cdsDadosDISTRITOChange(); };
}

void TdmImoveis::cdsDadosIDIMOVELChange()
{
    const QString codigo = cdsDados->field(QStringLiteral("IDIMOVEL")).asString();
    cdsDados->field(QStringLiteral("DISTRITO")).setValue(codigo.mid(0, 1));
    cdsDados->field(QStringLiteral("SETOR")).setValue(codigo.mid(2, 3));
    cdsDados->field(QStringLiteral("QUADRA")).setValue(codigo.mid(6, 3));
    cdsDados->field(QStringLiteral("LOTE")).setValue(codigo.mid(10, 4));
    cdsDados->field(QStringLiteral("UNIDADE")).setValue(codigo.mid(15, 4));
}

// An empty code names nobody; a code without a row gives an empty name.
void TdmImoveis::preencheNome(const Field& codigo, const QString& sql, const QString& colunaNome)
{
    Field& nome = cdsDados->field(colunaNome);
    if (codigo.isNull()) {
        nome.clear();
        return;
    }
    nome.setValue(lookUp(sql, {{QStringLiteral("CODIGO"), codigo.asInteger()}}));
}

void TdmImoveis::cdsDadosI_IDCONTRIBUINTEChange()
{
    preencheNome(cdsDados->field(QStringLiteral("I_IDCONTRIBUINTE")),
                 QStringLiteral("SELECT CONTRIBUINTE FROM CONTRIBUINTES WHERE I_IDCONTRIBUINTE = :CODIGO"),
                 QStringLiteral("CONTRIBUINTE"));
}

void TdmImoveis::cdsDadosI_IDLOGRADOUROChange()
{
    preencheNome(cdsDados->field(QStringLiteral("I_IDLOGRADOURO")),
                 QStringLiteral("SELECT LOGRADOURO FROM LOGRADOUROS WHERE I_IDLOGRADOURO = :CODIGO"),
                 QStringLiteral("LOGRADOURO"));
}

// The code is stored four characters wide, filled on the left with "0" (a cleared code is "0000"); its
// description follows, or an empty name when it cannot be read. A factor code does not revalue the property.
void TdmImoveis::preencheFator(Field& codigo, const QString& tabela, const QString& colunaNome)
{
    const QString texto = codigo.asString();
    if (texto.size() < 4) {
        codigo.setValue(texto.rightJustified(4, QLatin1Char('0')));  // runs this handler again at full width
        return;
    }
    const QString colunaCodigo = codigo.name();
    QVariant descricao;
    try {
        descricao = lookUp(QStringLiteral("SELECT DESCRICAO FROM %1 WHERE %2 = :CODIGO").arg(tabela, colunaCodigo),
                           {{QStringLiteral("CODIGO"), texto}});
    } catch (const fw::Error&) {
        descricao = QVariant();
    }
    cdsDados->field(colunaNome).setValue(descricao);
}

void TdmImoveis::cdsDadosDISTRITOChange()
{
    if (!editando(*cdsDados)) return;
    const core::RegraAvaliacao regra = core::RegraAvaliacaoCampoACampo();
    core::LimpaAvaliacao(*cdsDados, regra);
    core::ValoresAvaliacao valores;
    try {
        valores = core::ValoresAvaliacaoVigentes(*sqlBusca->connection(), core::ChavesAvaliacaoDoImovel(*cdsDados));
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
        return;
    }
    core::GravaAvaliacao(*cdsDados, core::AvaliaImovel(core::DadosAvaliacaoDoImovel(*cdsDados), valores, regra), regra);
}

void TdmImoveis::cdsDadosD_DIVIDAATIVA_DATAINSCSetText(const QString& texto)
{
    const QString data = core::DataMascaraVazia(texto);
    cdsDados->field(QStringLiteral("D_DIVIDAATIVA_DATAINSC")).setValue(data.isEmpty() ? QVariant() : QVariant(data));
}
