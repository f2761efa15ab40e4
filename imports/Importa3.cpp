/*
 * Describes, table by table, how the old tax register is copied into ours. secoes() builds a list
 * of sections, and each one names a target table, pairs its columns with SQL expressions or rules,
 * and gives the FROM clause that reads the old rows. The frame in the base class runs that list.
 * Two rules are local to this code: a counter that numbers instalments while the rows stream past,
 * and a translation of the taxi kinds. The order of the sections matters where emptying one table
 * also empties another that a later section refills.
 */
#include "imports/Importa3.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "imports/ChaveImovel.h"
#include "imports/Mapeamento.h"

using imports::De;
using imports::preenche;
using imports::fixo;
using imports::receita;

namespace {

// Debts of the years up to this one stay behind.
const QString kAnoDeCorte = QStringLiteral(" > 2012");

// The instalment of a debt among its debtor's debts of the same year, the source ordered by debtor and year:
// "01", "02" ... in the order the old database returns them, again from "01" when the debtor or the year changes.
imports::Regra parcelaPorDevedorEAno(const QString& devedor, const QString& ano)
{
    // What the rule remembers from one row to the next: the debtor and year of the last row and
    // how many instalments that pair has had so far.
    struct Estado {
        bool primeira = true;
        QVariant devedor;
        QString ano;
        int contador = 0;
    };
    // Held by shared pointer because the lambda's call operator is const and could not change a
    // state captured by value; copies of the rule also go on with the same count. Each call of
    // parcelaPorDevedorEAno makes a new state, so the TLF and taxi sections never share a counter.
    auto estado = std::make_shared<Estado>();
    return [estado, devedor, ano](const imports::Linha& linha) {
        const QVariant d = linha.valor(devedor);
        const QString a = linha.valor(ano).toString();
        // Debtor codes are compared as numbers when both can be read as such, so "10" and " 010 "
        // are one debtor. Otherwise the texts must be equal, which makes two null codes the same
        // debtor.
        const auto mesmo = [](const QVariant& x, const QVariant& y) {
            bool okX = false, okY = false;
            const qlonglong nx = x.toString().trimmed().toLongLong(&okX), ny = y.toString().trimmed().toLongLong(&okY);
            return okX && okY ? nx == ny : x.toString() == y.toString();
        };
        // Only the row just before is known here, so the rows of one debtor and year must arrive
        // together. If they came scattered, the count would restart and give "01" twice.
        if (estado->primeira || !mesmo(d, estado->devedor) || a != estado->ano) {
            estado->primeira = false;
            estado->devedor = d;
            estado->ano = a;
            estado->contador = 0;
        }
        // The counter goes up before it is used, so a reset to 0 yields "01". Two digits is the
        // least width, not a limit: the hundredth instalment would be "100". Rows 10/2015,
        // 10/2015, 10/2016, 11/2015 give "01", "02", "01", "01".
        return QVariant(QStringLiteral("%1").arg(++estado->contador, 2, 10, QLatin1Char('0')));
    };
}

// The kind of a taxi point from the old word.
QVariant tipoDeTaxi(const QVariant& tipo)
{
    // A null kind turns into an empty text here, matches none of the words and ends as a null,
    // just as an unknown word does. Case counts, spaces around the word do not.
    const QString t = tipo.toString().trimmed();
    if (t == QLatin1String("TAXI")) return QStringLiteral("01");
    if (t == QLatin1String("MOTO TAXI")) return QStringLiteral("02");
    // This word needs a QStringLiteral: its "Ô" takes more than one byte in UTF-8, and
    // QLatin1String would read each byte as a letter of its own and never match.
    if (t == QStringLiteral("CONDUTOR AUTÔNOMO")) return QStringLiteral("03");
    return {};
}

}  // namespace

TFrm_Importa3::TFrm_Importa3(QWidget* owner)
    : FormImportacao(owner, {.titulo = QStringLiteral("Importação III"), .bancoLateral = QStringLiteral("ANTIGO.FDB")})
{
    setObjectName(QStringLiteral("Frm_Importa3"));
    resize(607, 231);
}

// Builds the whole list anew on each call, which also gives the instalment counters a fresh start.
// A section that fills a table emptied along with another one has to stay behind that other
// section.
QList<imports::Secao> TFrm_Importa3::secoes()
{
    using imports::colunasDeCobranca;
    using imports::colunasDoBanco;
    using imports::secaoMapeada;
    fw::data::Connection& lado = lateral();
    // The year filter sits in the SQL, so debts left behind never reach the rules and use up no
    // number: a debt of 2012 is out, one of 2013 is in.
    const QString recentes = QStringLiteral("WHERE ANO") + kAnoDeCorte;
    // The same filter for queries that call their main table A; in a join a bare ANO could be
    // ambiguous.
    const QString recentesA = QStringLiteral("WHERE A.ANO") + kAnoDeCorte;
    // Called once for each section that needs it, so each gets a numbering rule of its own and
    // starts again at "000001".
    const auto numerada = [] { return imports::regras::numerada(6); };
    // The old property code (of the joined table "A." when `prefixo` says so) widened to our key.
    const auto imovel = [](const char* prefixo = "") {
        // The ChaveImovel15 layout is the old 15-character key: "2.05.010.123.07" becomes
        // "2.005.010.0123.0007". Each section that refers to a property must go through this, or
        // its IDIMOVEL would not match the one in IMOVEIS.
        return De("IDIMOVEL", QString::fromLatin1(prefixo) + QStringLiteral("COD_IMOVEL"), imports::chaveImovel(imports::ChaveImovel15));
    };
    QList<imports::Secao> secoes;

    // A pair gives our column and then the old expression; a bare name stands for both when they
    // are called the same.
    secoes << secaoMapeada(lado, QStringLiteral("L O G R A D O U R O S"), QStringLiteral("LOGRADOUROS"),
                           {{"I_IDLOGRADOURO", "COD_LOGRADOURO"}, "LOGRADOURO", "BAIRRO", "CEP"},
                           QStringLiteral("FROM LOGRADOUROS"));

    // The kind of taxpayer follows from the length of the trimmed CNPJ. A punctuated one such as
    // "12.345.678/0001-90" has 18 characters and gives 'J'. Fourteen bare digits, an empty value
    // or a null fall to the ELSE and give 'F'.
    secoes << secaoMapeada(lado, QStringLiteral("C O N T R I B U I N T E S"), QStringLiteral("CONTRIBUINTES"),
                           {{"I_IDCONTRIBUINTE", "COD_CONTRIBUINTE"}, {"CONTRIBUINTE", "NOME"}, "CPF",
                            {"D_CADASTRO", "DT_CADASTRO"}, "CNPJ", "ENDERECO", "COMPLEMENTO", "BAIRRO", "CIDADE", "UF",
                            "TELEFONE", {"TIPO", "CASE CHAR_LENGTH(TRIM(CNPJ)) WHEN 18 THEN 'J' ELSE 'F' END"}, "INSCRICAO_ANTIGA"},
                           QStringLiteral("FROM CONTRIBUINTES"));

    // The old VALOR_IPTU feeds the tax, its net value and the total alike, with discounts and fees
    // at zero. The one old column ISENTO is split over two flags: 'ISENTO' and 'IMUNE' set
    // ISENTOIMUNE, 'NULO' sets NULO, and anything else, null included, leaves both at 'N'.
    secoes << secaoMapeada(
        lado, QStringLiteral("I M Ó V E I S"), QStringLiteral("IMOVEIS"),
        {imovel(), {"I_IDCONTRIBUINTE", "COD_CONTRIBUINTE"}, {"I_IDLOGRADOURO", "COD_LOGRADOURO"},
         {"N_AREATERRENO", "AREA_TERRENO"}, {"N_AREACONSTRUIDA", "AREA_EDIFICADA"}, {"N_VVENAL", "VALOR_VENAL"},
         {"N_ALIQUOTA", "ALIQUOTA"}, {"N_IPTU", "VALOR_IPTU"}, {"N_PDESCONTO", "0"}, {"N_VDESCONTO", "0"},
         {"N_IPTULIQUIDO", "VALOR_IPTU"}, {"N_TEXPEDIENTE", "0"}, {"N_TLIMPEZA", "0"}, {"N_TMELHORIA", "0"},
         {"N_TAXAS", "0"}, {"N_IPTUTOTAL", "VALOR_IPTU"}, {"N_VTERRENO", "VALOR_TERRENO"},
         {"N_VEDIFICACAO", "VALOR_EDIFICACAO"}, "NUMERO", {"TIPO", fixo("01 - RESIDENCIAL")}, {"IDCONSERVACAO", fixo("EC03")},
         {"IDPEDOLOGIA", fixo("TP01")}, {"IDTOPOGRAFIA", fixo("TT01")}, {"IDSITUACAO", fixo("TS02")}, {"IDTIPOIMOVEL", fixo("T000")},
         {"ISENTOIMUNE", "CASE TRIM(ISENTO) WHEN 'ISENTO' THEN 'S' WHEN 'IMUNE' THEN 'S' ELSE 'N' END"},
         {"NULO", "CASE TRIM(ISENTO) WHEN 'NULO' THEN 'S' ELSE 'N' END"}},
        QStringLiteral("FROM IMOVEIS"));

    // Some old values fill two columns: VALOR_TAXAS is both the expedient fee and the fee total,
    // while VALOR and DT_VENCIMENTO are kept as the current and the original amount and due date.
    // The type QList<De> is spelled out because a bare braced list cannot be an operand of +.
    secoes << secaoMapeada(lado, QStringLiteral("I P T U"), QStringLiteral("IPTU"),
                           QList<De>{imovel(), "PARCELA", "ANO", {"N_VALOR", "VALOR_BASE"},
                                     {"N_DESCONTO", "VALOR_DESCONTO"}, {"N_IPTULIQUIDO", "VALOR_BASE"},
                                     {"N_TEXPEDIENTE", "VALOR_TAXAS"}, {"N_TLIMPEZA", "0"}, {"N_TMELHORIA", "0"},
                                     {"N_TAXAS", "VALOR_TAXAS"}, {"N_MULTA", "0"}, {"N_JUROS", "0"}, {"N_VALORFINAL", "VALOR"},
                                     {"D_VENCIMENTO", "DT_VENCIMENTO"}, {"N_PAGAMENTO", "VALOR_PAGO"},
                                     {"D_PAGAMENTO", "DT_PAGAMENTO"}, {"D_LIBERACAO", "DT_LIBERACAO"},
                                     {"D_ORIGINAL", "DT_VENCIMENTO"}, {"N_ORIGINAL", "VALOR"}, {"BB_CEDENTE", fixo("")}}
                               + colunasDoBanco(),
                           QStringLiteral("FROM IPTU ") + recentes);

    // The taxpayer is read from the property, through the join. Being a LEFT JOIN, it keeps a
    // certificate whose property is not in IMOVEIS and leaves its taxpayer null. The "A." goes to
    // the shared charge columns too, so that they are read from HABITESE.
    secoes << secaoMapeada(lado, QStringLiteral("H A B I T E S E"), QStringLiteral("HABITESE"),
                           colunasDeCobranca(QStringLiteral("A."))
                               + QList<De>{{"IDHABITESE", numerada()}, {"ANO", "A.ANO"}, imovel("A."),
                                           {"I_IDCONTRIBUINTE", "B.COD_CONTRIBUINTE"}, {"IDRECEITA", receita(core::ReceitaHabitese)}},
                           QStringLiteral("FROM HABITESE A LEFT JOIN IMOVEIS B ON A.COD_IMOVEL = B.COD_IMOVEL ") + recentesA);

    // The memos (OBS, DESCRICAOIMOVEL) make the frame send each row by itself.
    secoes << secaoMapeada(lado, QStringLiteral("I T B I"), QStringLiteral("ITBI"),
                           colunasDeCobranca(QStringLiteral("A."))
                               + QList<De>{imovel("A."), {"IDITBI", numerada()}, {"ANO", "A.ANO"},
                                           {"ISENTO", fixo("N")}, {"N_ALIQUOTASF", "A.ALIQUOTA"}, {"N_VIMOVEL", "A.VALOR_DECLARADO"},
                                           {"N_VSEMFINANC", "A.VALOR_DECLARADO"}, {"N_ITBISF", "A.VALOR_BASE"},
                                           {"N_ITBI", "A.VALOR_BASE"}, {"UTILIZACAO", "A.UTILIZACAO_IMOVEL"},
                                           {"DOCUMENTOLEGAL", "A.DOCUMENTO_LEGAL"}, {"CARTORIO", "A.CARTORIO"},
                                           {"LIVRO", "A.LIVRO"}, {"FOLHAS", "A.FOLHAS"}, {"D_REGISTRO", "A.DATA_REGISTRO"},
                                           {"OBS", "A.OBS"}, {"I_IDADQUIRENTE", "A.COD_CONTRIBUINTE_A"},
                                           {"I_IDTRANSMITENTE", "A.COD_CONTRIBUINTE_B"},
                                           {"DESCRICAOIMOVEL", "A.DESCRICAO_IMOVEL"}, {"TIPO_TRANSMISSAO", "A.TIPO_TRANSMISSAO"},
                                           {"N_VCOMFINANC", "0"}, {"N_ALIQUOTACF", "0"}, {"N_ITBICF", "0"},
                                           {"IDRECEITA", receita(core::ReceitaITBI)}},
                           QStringLiteral("FROM ITBI A ") + recentesA);

    // The old document number is kept as the key and only padded, 45 becoming "000045", so no
    // counter is needed.
    secoes << secaoMapeada(lado, QStringLiteral("O U T R A S  T A X A S"), QStringLiteral("OUTRASTAXAS"),
                           colunasDeCobranca()
                               + QList<De>{{"IDTAXA", "DOCUMENTO", preenche(6)}, "ANO", "FALECIDO",
                                           {"I_IDCONTRIBUINTE", "COD_CONTRIBUINTE"}, {"IDRECEITA", receita(core::ReceitaOutrasTaxas)}},
                           QStringLiteral("FROM OUTRAS_TAXAS ") + recentes);

    // Withheld at source: paid on its issue date with its full value.
    secoes << secaoMapeada(lado, QStringLiteral("NOTAS FISCAIS AVULSAS DE SERVIÇOS"), QStringLiteral("NOTAAVULSA"),
                           imports::colunasDaNotaAvulsa()
                               + QList<De>{{"I_IDPRESTADOR", "COD_CONTRIBUINTE_P"}, {"I_IDTOMADOR", "COD_CONTRIBUINTE_T"},
                                           {"D_PAGAMENTO", "CASE WHEN SUBSTRING(RETIDO_FONTE FROM 1 FOR 1) = 'S' "
                                                           "THEN DT_EMISSAO ELSE DT_PAGAMENTO END"},
                                           {"N_PAGAMENTO", "CASE WHEN SUBSTRING(RETIDO_FONTE FROM 1 FOR 1) = 'S' "
                                                           "THEN VALOR ELSE VALOR_PAGO END"},
                                           {"N_INSS", "0"}},
                           QStringLiteral("FROM NOTA_AVULSA ") + recentes);

    // Emptying the inscriptions takes their TLF with them (the frame's question says so); the next section refills it.
    secoes << secaoMapeada(lado, QStringLiteral("I N S C R I Ç Ã O  T L F"), QStringLiteral("TLF_INSCRICAO"),
                           {{"IDINSCRICAO", "COD_MERCANTIL", preenche(6)}, {"I_IDCONTRIBUINTE", "COD_CONTRIBUINTE"},
                            {"D_INICIOATIVIDADES", "DT_INICIO_ATIV"}, {"D_FIMATIVIDADES", "DT_FIM_ATIV"},
                            imovel(), {"TIPOATIVIDADE", "DETALHE_ATIVIDADE"}, {"ISENTO", fixo("N")}},
                           QStringLiteral("FROM MERCANTIL"));

    // The ORDER BY is part of the numbering, since parcelaPorDevedorEAno looks no further back
    // than one row. IDINSCRICAO is padded just as in the section before, so that 10 becomes
    // "000010" on both sides and the debt finds its inscription.
    secoes << secaoMapeada(lado, QStringLiteral("T L F"), QStringLiteral("TLF"),
                           colunasDeCobranca()
                               + QList<De>{"ANO", {"D_VALIDADE", "DT_VALIDADE"}, {"IDRECEITA", receita(core::ReceitaTLF)},
                                           {"IDINSCRICAO", "COD_MERCANTIL", preenche(6)},
                                           {"PARCELA", parcelaPorDevedorEAno("COD_MERCANTIL", "ANO")}},
                           QStringLiteral("FROM TLF ") + recentes + QStringLiteral(" ORDER BY COD_MERCANTIL, ANO"));

    // Keyed by the padded old document number. Unlike the other fees, this list maps no IDRECEITA.
    secoes << secaoMapeada(lado, QStringLiteral("C E R T I D Ã O"), QStringLiteral("CERTIDAO"),
                           colunasDeCobranca()
                               + QList<De>{{"IDCERTIDAO", "DOCUMENTO", preenche(6)}, "ANO", {"D_VALIDADE", "DT_VALIDADE"},
                                           {"I_IDCONTRIBUINTE", "COD_CONTRIBUINTE"}},
                           QStringLiteral("FROM CERTIDAO_NEGATIVA ") + recentes);

    // The code is padded in the same way as IDVEICULO in the taxi points, so vehicle 9 is "000009"
    // in both tables. ANO receives the year of manufacture.
    secoes << secaoMapeada(lado, QStringLiteral("V E Í C U L O S"), QStringLiteral("VEICULOS"),
                           {{"IDVEICULO", "COD_VEICULO", preenche(6)}, "VEICULO", "FABRICANTE", "PLACA", "CHASSI",
                            {"CIDADEEMPLACAMENTO", "CIDADE_EMPLACAMENTO"}, {"N_AREA_OCUPACAO", "AREA_CARROM2"},
                            {"ANO", "ANO_FABRICACAO"}, "ANO_MODELO", {"COR", "COR_VEICULO"}, {"D_CADASTRO", "DT_CADASTRO"},
                            "RENAVAM"},
                           QStringLiteral("FROM VEICULOS"));

    // Emptying the points takes their taxi debts with them; the next section refills them.
    secoes << secaoMapeada(lado, QStringLiteral("P O N T O S  D E  T Á X I"), QStringLiteral("TAXI_PONTOS"),
                           {{"IDPONTO", "COD_PONTO", preenche(6)}, {"ENDERECOFISCAL", "ENDERECO_FISCAL"}, "CNH",
                            {"D_CNH", "DT_EMISSAO_CNH"}, {"D_CNHVALIDADE", "DT_VALIDADE_CNH"}, {"CNHCATEGORIA", "CATEGORIA_CNH"},
                            {"D_INICIOATIV", "DT_INICIO_ATIV"}, {"I_IDCONTRIBUINTE", "COD_CONTRIBUINTE"},
                            {"IDVEICULO", "COD_VEICULO", preenche(6)}, {"IDTAXITIPO", "TIPO", tipoDeTaxi},
                            {"D_FIMATIV", "DT_FIM_ATIV"}},
                           QStringLiteral("FROM PONTOS_TAXI"));

    // The whole base value goes to the ISSQN part and the occupancy part is zero, yet both revenue
    // codes are set. Instalments are counted per point and year, hence the ORDER BY on those two
    // columns.
    secoes << secaoMapeada(lado, QStringLiteral("T Á X I"), QStringLiteral("TAXI"),
                           colunasDeCobranca()
                               + QList<De>{"ANO", {"D_VALIDADE", "DT_VALIDADE"}, {"N_OCUPACAO", "0"}, {"N_ISSQN", "VALOR_BASE"},
                                           {"IDRECEITAOCUPACAO", receita(core::ReceitaFeira)},
                                           {"IDRECEITAISSQN", receita(core::ReceitaISSQN)},
                                           {"IDPONTO", "COD_PONTO", preenche(6)},
                                           {"PARCELA", parcelaPorDevedorEAno("COD_PONTO", "ANO")}},
                           QStringLiteral("FROM TAXI ") + recentes + QStringLiteral(" ORDER BY COD_PONTO, ANO"));

    // The old debt knows only its business inscription, so the taxpayer comes from MERCANTIL;
    // without a match there the debt is still imported, with a null taxpayer.
    secoes << secaoMapeada(lado, QStringLiteral("I S S Q N"), QStringLiteral("ISSQN"),
                           colunasDeCobranca(QStringLiteral("A."))
                               + QList<De>{{"IDISSQN", numerada()}, {"ANO", "A.ANO"}, {"I_IDCONTRIBUINTE", "B.COD_CONTRIBUINTE"},
                                           {"REFERENTE", "A.REFERENTE"}, {"N_VSERVICOS", "A.VALOR_TOTAL"},
                                           {"N_ALIQUOTA", "A.ALIQUOTA"}, {"IDRECEITA", receita(core::ReceitaISSQN)}},
                           QStringLiteral("FROM ISSQN A LEFT JOIN MERCANTIL B ON A.COD_MERCANTIL = B.COD_MERCANTIL ")
                               + recentesA);

    // Every old building permit becomes a construction permit.
    secoes << secaoMapeada(lado, QStringLiteral("A L V A R Á S"), QStringLiteral("ALVARACONSTRUCAO"),
                           colunasDeCobranca()
                               + QList<De>{{"IDALVARA", numerada()}, "ANO", {"I_IDCONTRIBUINTE", "COD_CONTRIBUINTE"},
                                           {"TIPOALVARA", "TIPO_ALVARA"}, {"IDRECEITA", receita(core::ReceitaAlvaras)}},
                           QStringLiteral("FROM ALVARAS ") + recentes);
    return secoes;
}

FISCORA_REGISTER_WINDOW(TFrm_Importa3)
