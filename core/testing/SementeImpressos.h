#pragma once
// Test support for the runner over every printout: a fresh system database where every table holds two rows of
// long, realistic values (texts as long as their columns, amounts of 9.999.999,99, every date filled but the
// payment's), an organisation row with a logo, a configured client, a fixed clock and a fixed clerk.
// Row k of every table carries the key k in every key column, so the rows of different tables meet in joins.
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/charges/CodigoBarras.h"
#include "core/startup/Configuracao.h"
#include "core/testing/ListReportFixture.h"
#include "framework/money/Decimal.h"
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <map>

namespace core::testing {

struct Coluna {
    QString nome;
    int tipo = 0;      // RDB$FIELD_TYPE
    int subtipo = 0;
    int tamanho = 0;   // characters of a text
    int escala = 0;    // negative for NUMERIC/DECIMAL
    int precisao = 0;
};

// Words the long texts are made of, by what the column holds.
inline const QStringList& palavras(const QString& coluna)
{
    static const QStringList nomes = QStringLiteral(
        "MARIA APARECIDA DA CONCEIÇÃO CAVALCANTI DE ALBUQUERQUE FERREIRA LIMA JOSÉ CARLOS BEZERRA DOS SANTOS "
        "OLIVEIRA MONTENEGRO ANTÔNIA VASCONCELOS TENÓRIO DE MELO FRANCISCO XAVIER GUIMARÃES PEIXOTO")
                                         .split(u' ');
    static const QStringList enderecos = QStringLiteral(
        "AVENIDA GOVERNADOR LAMENHA FILHO TRAVESSA DOUTOR JOSÉ BONIFÁCIO DE ANDRADA E SILVA RUA MARECHAL "
        "DEODORO DA FONSECA LOTEAMENTO JARDIM DAS MANGABEIRAS QUADRA")
                                             .split(u' ');
    static const QStringList lugares = QStringLiteral(
        "CONJUNTO HABITACIONAL SANTO EDUARDO NOSSA SENHORA DAS GRAÇAS PALMEIRA DOS ÍNDIOS SÃO SEBASTIÃO "
        "SANTANA DO IPANEMA VILA BELA VISTA")
                                           .split(u' ');
    static const QStringList textos = QStringLiteral(
        "COMÉRCIO VAREJISTA DE MATERIAIS DE CONSTRUÇÃO EM GERAL SERVIÇOS DE MANUTENÇÃO E REPARAÇÃO "
        "DE MÁQUINAS PARA USO INDUSTRIAL TAXA DE LICENÇA PARA FUNCIONAMENTO DE ESTABELECIMENTO")
                                          .split(u' ');
    const auto tem = [&coluna](std::initializer_list<const char*> partes) {
        for (const char* p : partes)
            if (coluna.contains(QLatin1String(p))) return true;
        return false;
    };
    if (tem({"ENDERECO", "LOGRADOURO", "RUA"})) return enderecos;
    if (tem({"BAIRRO", "CIDADE", "MUNICIPIO", "DISTRITO", "LOCAL"})) return lugares;
    if (tem({"CONTRIBUINTE", "NOME", "ORGAO", "USUARIO", "GESTOR", "RESPONSAVEL", "PROPRIETARIO", "TRANSMITENTE",
             "ADQUIRENTE", "PRESTADOR", "TOMADOR", "FALECIDO", "MOTORISTA", "REQUERENTE", "FANTASIA", "TITULAR"}))
        return nomes;
    return textos;
}

// A text filling `tamanho` characters with whole words, begun at a word that depends on the row.
inline QString textoLongo(const QString& coluna, int tamanho, int linha)
{
    const QStringList& lista = palavras(coluna);
    QString texto;
    for (int i = (linha * 7 + int(qHash(coluna) % 11)); texto.size() < tamanho; ++i) {
        if (!texto.isEmpty()) texto += u' ';
        texto += lista.at(i % lista.size());
    }
    return texto.left(tamanho).trimmed();
}

// The value row `linha` (1 or 2) of the seed gives a column, or null.
inline QVariant valorSemente(const QString& tabela, const Coluna& c, int linha, const DocumentoBancario& documento)
{
    const QString& n = c.nome;
    const bool texto = c.tipo == 14 || c.tipo == 37;
    const auto cabe = [&c](const QString& v) { return v.left(c.tamanho); };
    if (n == QLatin1String("D_PAGAMENTO") || n == QLatin1String("D_LIBERACAO") || n == QLatin1String("N_PAGAMENTO") ||
        n == QLatin1String("BB_BANCOBAIXA") || n == QLatin1String("D_CANCELAMENTO"))
        return {};  // open debts: slips, notices and debt lists print them
    switch (c.tipo) {
    case 7: case 8: case 16:
        if (c.escala < 0) {
            const int inteiros = std::min(c.precisao > 0 ? c.precisao + c.escala : 7, 7);
            QString v = QString(inteiros, u'9') + u'.' + QString(-c.escala, u'9');
            return QVariant::fromValue(fw::Decimal::fromString(v));
        }
        return linha;
    case 10: case 27:
        return 9999.99;
    case 12:
        return QDate(2024, linha == 1 ? 12 : 11, linha == 1 ? 31 : 28);
    case 13:
        return QTime(23, 59, 58);
    case 35:
        return QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58));
    case 261:
        if (n == QLatin1String("B_LOGOMARCA")) return jpegOfColour(QColor(0, 70, 140), 96);
        if (c.subtipo == 1) return textoLongo(n, 400, linha);
        return {};
    default:
        break;
    }
    if (!texto) return {};
    if (n == QLatin1String("BB_CBARRAS")) return documento.CodigoBarras;
    if (n == QLatin1String("BB_CBARRASN")) return documento.LinhaDigitavel;
    if (n == QLatin1String("BB_ASC")) return documento.TextoBarras;
    if (n == QLatin1String("BB_NOSSONUM")) return cabe(QStringLiteral("%1").arg(linha, 17, 10, QLatin1Char('0')));
    if (n.startsWith(QLatin1String("ID")) || n.startsWith(QLatin1String("I_ID")) || n == QLatin1String("ITEM") ||
        n == QLatin1String("PARCELA") || n == QLatin1String("DOCUMENTO") || n.startsWith(QLatin1String("COD")))
        return QString::number(linha).rightJustified(c.tamanho, u'0');
    if (n == QLatin1String("ANO") || n.endsWith(QLatin1String("ANO")) || n == QLatin1String("EXERCICIO"))
        return cabe(linha == 1 ? AnoTrabalho : QString::number(AnoTrabalho.toInt() - 1));
    if (n == QLatin1String("CPF") || n.endsWith(QLatin1String("_CPF"))) return cabe(QStringLiteral("123.456.789-09"));
    // The organisation is found by its CNPJ; every other one is a CNPJ of the widest capitals, as given since July
    // 2026, so that a box that fits it fits any.
    if (n == QLatin1String("CNPJ") || n.endsWith(QLatin1String("_CNPJ")))
        return cabe(tabela == QLatin1String("ORGAO") ? CNPJPrefeitura : QStringLiteral("WM.WMW.MWM/WMWM-03"));
    if (n.contains(QLatin1String("CEP"))) return cabe(QStringLiteral("57000-000"));
    if (n == QLatin1String("UF") || n.endsWith(QLatin1String("_UF"))) return cabe(QStringLiteral("AL"));
    if (n.contains(QLatin1String("TELEFONE")) || n.contains(QLatin1String("CELULAR")) || n.contains(QLatin1String("FONE")))
        return cabe(QStringLiteral("(82) 99999-8888"));
    if (n.contains(QLatin1String("EMAIL"))) return cabe(QStringLiteral("arrecadacao.tributos@prefeitura.al.gov.br"));
    if (n == QLatin1String("NIVEL") || n == QLatin1String("SENHA") || n == QLatin1String("CONFIRMA")) return {};
    if (c.tamanho <= 2) return QString(c.tamanho, u'S');
    return textoLongo(n, c.tamanho, linha);
}

// Every table of the database with two rows of seed values; tables whose rows another one needs first are
// retried until no more can be written.
inline void semeiaTabelas(fw::data::Connection& conexao)
{
    QSqlQuery q(conexao.database());
    q.exec(QStringLiteral(
        "SELECT TRIM(R.RDB$RELATION_NAME), TRIM(F.RDB$FIELD_NAME), T.RDB$FIELD_TYPE, COALESCE(T.RDB$FIELD_SUB_TYPE, 0), "
        "COALESCE(T.RDB$CHARACTER_LENGTH, T.RDB$FIELD_LENGTH), COALESCE(T.RDB$FIELD_SCALE, 0), COALESCE(T.RDB$FIELD_PRECISION, 0) "
        "FROM RDB$RELATIONS R JOIN RDB$RELATION_FIELDS F ON F.RDB$RELATION_NAME = R.RDB$RELATION_NAME "
        "JOIN RDB$FIELDS T ON T.RDB$FIELD_NAME = F.RDB$FIELD_SOURCE "
        "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL AND T.RDB$COMPUTED_BLR IS NULL "
        "ORDER BY R.RDB$RELATION_NAME, F.RDB$FIELD_POSITION"));
    std::map<QString, std::vector<Coluna>> tabelas;
    while (q.next())
        tabelas[q.value(0).toString()].push_back({q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt(),
                                                 q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt()});
    const DocumentoBancario documentos[2] = {
        GeraCodigoArrecadacao(QStringLiteral("0000000000000000000000001"), fw::Money::fromString(QStringLiteral("9999999.99"))),
        GeraCodigoArrecadacao(QStringLiteral("0000000000000000000000002"), fw::Money::fromString(QStringLiteral("9999999.99")))};
    std::vector<std::pair<QString, fw::data::Params>> pendentes;
    std::vector<QString> comandos;
    for (const auto& [tabela, colunas] : tabelas)
        for (int linha = 1; linha <= 2; ++linha) {
            QStringList nomes, marcas;
            fw::data::Params valores;
            for (const Coluna& c : colunas) {
                const QVariant v = valorSemente(tabela, c, linha, documentos[linha - 1]);
                if (v.isNull() || !v.isValid()) continue;
                nomes << c.nome;
                const QString marca = QStringLiteral("P%1").arg(nomes.size());
                marcas << QLatin1Char(':') + marca;
                valores.insert(marca, v);
            }
            pendentes.emplace_back(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nomes.join(u','), marcas.join(u',')),
                                   valores);
        }
    for (bool avancou = true; avancou && !pendentes.empty();) {
        avancou = false;
        for (auto it = pendentes.begin(); it != pendentes.end();) {
            try {
                conexao.execute(it->first, it->second);
                it = pendentes.erase(it);
                avancou = true;
            } catch (const std::exception&) {
                ++it;
            }
        }
    }
}

// Every charge row paid on 20/12/2024 by the bank 00001 and released on 23/12/2024, for the receipts reports.
inline void pagaCobrancas(fw::data::Connection& conexao)
{
    QSqlQuery q(conexao.database());
    q.exec(QStringLiteral("SELECT TRIM(F.RDB$RELATION_NAME), TRIM(F.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS F "
                          "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = F.RDB$RELATION_NAME "
                          "WHERE R.RDB$VIEW_BLR IS NULL AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"));
    std::map<QString, QStringList> colunas;
    while (q.next()) colunas[q.value(0).toString()] << q.value(1).toString();
    for (const auto& [tabela, nomes] : colunas) {
        if (!nomes.contains(QLatin1String("D_PAGAMENTO"))) continue;
        QStringList atribuicoes{QStringLiteral("D_PAGAMENTO = '2024-12-20'")};
        if (nomes.contains(QLatin1String("N_PAGAMENTO")) && nomes.contains(QLatin1String("N_VALORFINAL")))
            atribuicoes << QStringLiteral("N_PAGAMENTO = N_VALORFINAL");
        if (nomes.contains(QLatin1String("D_LIBERACAO"))) atribuicoes << QStringLiteral("D_LIBERACAO = '2024-12-23'");
        if (nomes.contains(QLatin1String("BB_BANCOBAIXA"))) atribuicoes << QStringLiteral("BB_BANCOBAIXA = '00001'");
        conexao.execute(QStringLiteral("UPDATE %1 SET %2").arg(tabela, atribuicoes.join(QStringLiteral(", "))), {});
    }
}

// The fixture of the runner: the list fixture's database and intercepted preview, seeded.
class SementeImpressos : public ListReportFixture {
protected:
    QTemporaryDir pasta;

    void SetUp() override
    {
        ListReportFixture::SetUp();
        QFile ini(pasta.filePath(QStringLiteral("clientes.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[dados_cliente]\ncodigo=1\nnome=PREFEITURA\nweb=false\nrede=false\n");
        ini.close();
        InicializaConfiguracao(pasta.path());
        DiretorioSistema = out.path();
        AnoTrabalho = QStringLiteral("2024");
        MesTrabalho = QStringLiteral("12");
        AnoDivida1 = QStringLiteral("2023");
        AnoDivida2 = QStringLiteral("2022");
        AnoDivida3 = QStringLiteral("2021");
        AnoDivida4 = QStringLiteral("2020");
        AnoDivida5 = QStringLiteral("2019");
        CodigoUsuario = QStringLiteral("0001");
        NomeUsuario = QStringLiteral("MARIA APARECIDA DA CONCEIÇÃO CAVALCANTI");
        CPFUsuario = QStringLiteral("123.456.789-09");
        DefineHoje(QDate(2024, 12, 20));
        // Seeding every table takes longer than most printouts: it is done once per build, each test copies it.
        db.replaceWith(fw::testing::SystemDatabase::madeOnce(QStringLiteral("SEMENTE_IMPRESSOS"), semeiaTabelas),
                       *dm.KDConnection);
    }

    void TearDown() override
    {
        DefineHoje({});
        CodigoCliente = 0;
        ListReportFixture::TearDown();
    }
};

}  // namespace core::testing
