/*
 * Fills the test database with taxpayers, inscriptions and charges, then opens printouts and turns
 * them into text that a test can compare. The rows hang together by the codes the test passes: a
 * taxpayer's code goes into its inscription, and the inscription's key into its charges. The
 * charges get their bank columns from the same descriptor and document builder as the application,
 * not from fixed samples. On the printing side, the result of `imprime` is handed to `texto`.
 * SetUp fixes the globals first, so the years and header texts are the same in every test.
 */
#pragma once
// Test support for the TLF printouts: taxpayers, inscriptions and TLF charges with their bank columns built as
// the charge save builds them, on the list-report fixture (database, header values, intercepted preview).
#include "core/charges/DescritorTLF.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/ListReportFixture.h"

namespace tlf::testing {

class CobrancasTLF : public core::testing::ListReportFixture {
protected:
    // Built with the fixture, before SetUp runs, so the globals assigned in SetUp come after it
    // and win wherever both set the same one.
    core::testing::ConfiguracaoBancariaDeTeste banco;

    void SetUp() override
    {
        // The base goes first, so the values below replace whatever it sets.
        ListReportFixture::SetUp();
        core::AnoTrabalho = QStringLiteral("2024");
        // The number in each name counts the years back from the working year 2024: 5 is 2019 and
        // 1 is 2023.
        core::AnoDivida5 = QStringLiteral("2019");
        core::AnoDivida4 = QStringLiteral("2020");
        core::AnoDivida3 = QStringLiteral("2021");
        core::AnoDivida2 = QStringLiteral("2022");
        core::AnoDivida1 = QStringLiteral("2023");
        core::CodigoUsuario = QStringLiteral("007");
        core::NomeUsuario = QStringLiteral("MARIA");
        core::NomeBancoBrasil = QStringLiteral("BANCO DO BRASIL S.A.");
        core::NomeCaixa = QStringLiteral("CAIXA ECONOMICA FEDERAL");
        core::NomeBradesco = QStringLiteral("BANCO BRADESCO S.A.");
        core::LocalPagamento = QStringLiteral("PAGAVEL EM QUALQUER BANCO ATE O VENCIMENTO");
        core::InstrucaoAtraso = QStringLiteral("APOS O VENCIMENTO COBRAR MULTA E JUROS");
        core::AgenciaCodigoCedente = QStringLiteral("1234-5 / 99999-9");
        core::CorDestaque = QStringLiteral("clMoneyGreen");
        core::DiretorioSistema = out.path();
    }

    void contribuinte(int codigo, const QString& nome, const QString& fantasia = {})
    {
        // All taxpayers share the same documents and address, so only the code, name and trade
        // name tell them apart in a printout. The values are bound by position and must keep the
        // order of the question marks.
        exec(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, NOME_FANTASIA, CPF, CNPJ, ENDERECO, BAIRRO, "
                            "CIDADE, UF, CEP, COMPLEMENTO) VALUES (?, ?, ?, '111.444.777-35', '11.222.333/0001-81', 'RUA DAS FLORES, 10', "
                            "'CENTRO', 'BERLAVIA', 'AL', '57000-000', 'SALA 2')"),
             {codigo, nome, fantasia});
    }
    // An inscription of the taxpayer; an empty property key leaves it without property.
    void inscricao(const QString& id, int contribuinte, const QString& imovel, const QString& nivel1 = QStringLiteral("4711301"))
    {
        // An empty property key is bound as a typed null, so the column holds NULL and not an
        // empty string, which a join or a null test would treat differently.
        exec(QStringLiteral("INSERT INTO TLF_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE, IDIMOVEL, NIVEL1, INSCRICAO_MUNICIPAL, "
                            "TIPOATIVIDADE, D_INICIOATIVIDADES) VALUES (?, ?, ?, ?, '000321', 'COMERCIO VAREJISTA', '2015-03-02')"),
             {id, contribuinte, imovel.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(imovel), nivel1});
    }
    // A TLF charge with its bank columns; `pago` settles it.
    void cobranca(const QString& inscricao, const QString& parcela, const QString& ano, const QDate& vencimento, const QString& valor,
                  bool pago = false)
    {
        // The bank document is built from these five columns alone. A column the descriptor asked
        // for beyond them would come back as an invalid value, so it would have to be added to
        // `linha` too.
        const core::DescritorCobranca descritor = core::DescritorTLF();
        const QVariantMap linha{{QStringLiteral("IDINSCRICAO"), inscricao}, {QStringLiteral("PARCELA"), parcela},
                                {QStringLiteral("ANO"), ano}, {QStringLiteral("D_VENCIMENTO"), vencimento},
                                {QStringLiteral("N_VALORFINAL"), QVariant::fromValue(fw::Money::fromString(valor))}};
        const core::DocumentoGerado doc = core::DocumentoDaLinha(descritor, [&](const QString& c) { return linha.value(c); });
        // `valor` goes in as both the value and the final amount, and the fee is a fixed 5.00 that
        // is not added: "100.00" stores 100, 5 and 100. A settled charge is paid on 1 February
        // 2024, and an open one gets a null payment date.
        exec(QStringLiteral("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, D_EMISSAO, D_VALIDADE, N_VALOR, N_TEXPEDIENTE, N_MULTA, N_JUROS, "
                            "N_DESCONTO, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO, BB_NOSSONUM, BB_CBARRAS, BB_CBARRASN, BB_ASC) "
                            "VALUES (?, ?, ?, '2024-01-10', '2024-12-31', ?, 5.00, 0, 0, 0, ?, ?, ?, ?, ?, ?, ?)"),
             {inscricao, parcela, ano, valor, valor, vencimento,
              pago ? QVariant(QDate(2024, 2, 1)) : QVariant(QMetaType(QMetaType::QDate)), doc.NossoNumero, doc.CodigoBarras,
              doc.LinhaDigitavel, doc.TextoBarras});
    }
    // Gives the first column of the first row. A failed query, an empty result and a null all come
    // back as empty text, so an expected empty value does not prove that the row exists.
    QString campo(const QString& sql, const QVariantList& valores = {})
    {
        QSqlQuery q(dm.KDConnection->database());
        q.prepare(sql);
        for (const QVariant& v : valores) q.addBindValue(v);
        if (!q.exec() || !q.next()) return {};
        return q.value(0).toString();
    }

    // Opens a printout by class name and returns its PDF export.
    QString imprime(const QString& classe, const QVariantMap& parametros, const QString& nome = QStringLiteral("saida.pdf"))
    {
        QString pdf;
        // The hook must be in place before the report opens, as it fills `pdf` while `showReport`
        // runs. It refers to locals of this call and is replaced by the next one. Without a
        // preview the result stays empty.
        onPreview = [&](fw::report::ReportPreview& preview) { pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, nome); };
        EXPECT_TRUE(core::FeatureRegistry::showReport(classe, nullptr, parametros));
        return pdf;
    }
    // The text of a PDF with its runs of blanks made one, so captions and values read on one line.
    static QString texto(const QString& pdf, int pagina = 0)
    {
        // Line breaks count as blanks too, and both ends are trimmed, so expected texts need
        // single spaces throughout.
        return core::testing::pdfText(pdf, pagina).simplified();
    }
};

}  // namespace tlf::testing
