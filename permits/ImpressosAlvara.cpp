/*
 * Lays out and fills the two printouts of a permit or habite-se charge. Both build their query
 * from the same column list, taxpayer join and key condition, with the table and key column taken
 * from the kind. The slip only configures its base class. The document draws its frames and empty
 * labels in the constructor, and preencheTextos later writes the row's texts into them, so the two
 * must agree on which labels exist for each address layout.
 */
#include "permits/ImpressosAlvara.h"
#include "core/Globals.h"

namespace permits {

using fw::report::reportFont;

namespace {

// The charge row with its taxpayer, as both printouts read it.
const QString kColunas = QStringLiteral(
    "SELECT A.%2, A.ANO, A.I_IDCONTRIBUINTE, A.D_EMISSAO, A.D_VALIDADE, A.TIPOALVARA, A.ESPECIFICACOES, A.IDIMOVEL, A.N_VALOR, "
    "A.N_TEXPEDIENTE, A.N_MULTA, A.N_JUROS, A.N_DESCONTO, A.N_VALORFINAL, A.D_VENCIMENTO, A.BB_NOSSONUM, A.BB_CBARRAS, "
    "A.BB_CBARRASN, A.BB_ASC, A.D_PAGAMENTO, A.N_PAGAMENTO, A.D_LIBERACAO, A.DIGITADO, A.ALTERADO, B.CPF, B.CNPJ, "
    "B.CONTRIBUINTE, B.ENDERECO, B.BAIRRO, B.COMPLEMENTO, B.CIDADE, B.UF, B.CEP");
// The left join keeps the charge row when no taxpayer matches; the B columns then come back null.
const QString kContribuinte = QStringLiteral(" FROM %1 A LEFT JOIN CONTRIBUINTES B ON A.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE");
const QString kChave = QStringLiteral(" WHERE A.%2 = :UM AND A.ANO = :DOIS");

// The condition one client sets on every building permit.
const QString kCondicoesDaObra = QStringLiteral(
    "Condicionamos ao Sr. Contribuinte, caso a obra de construção do referido imóvel tenha um ou mais pavimentos, "
    "será obrigatória a apresentação e anexação do Projeto de Engenharia junto a este Alvará. O não Cumprimento "
    "desta determinação irá invalidar a autorização para construção da obra.");

QString texto(const fw::data::ClientDataset& linha, const char* campo) { return linha.field(QLatin1String(campo)).asString().trimmed(); }

}  // namespace

BoletoAlvara::BoletoAlvara(QWidget* owner, const EspecieAlvara& e) : SlipReport(owner)
{
    setTitulo(e.TituloBoleto, false);
    // One arg call fills %1 with the table and %2 with the key column wherever they occur, for
    // example ALVARADEMOLICAO and IDALVARA. The row's number and year stay query parameters.
    setQuery((kColunas + kContribuinte + kChave).arg(e.Tabela, e.Chave));
    setValores(valoresDaCobranca(e.RotuloValor));
    // With the format "000000" taxpayer 9 prints as 000009; with an empty one it prints as 9.
    setCodigoContribuinte(QStringLiteral("I_IDCONTRIBUINTE"), {}, e.FormatoContribuinte);
    setInscricao(QStringLiteral("Inscrição Imóvel :"), QStringLiteral("IDIMOVEL"));
    setParcelaFixa(e.ParcelaBoleto);
    setNumeroDocumento(e.Chave);
}

DocumentoAlvara::DocumentoAlvara(QWidget* owner, const EspecieAlvara& e) : DocumentReport(owner), especie_(e)
{
    // The street is reached through the property: the charge's IDIMOVEL, then that property's
    // I_IDLOGRADOURO. Both joins are left joins, so a permit without a registered property still
    // prints. The alias keeps the street's district apart from the taxpayer's BAIRRO, already in
    // the list.
    setQuery((kColunas +
              QStringLiteral(", C.I_IDLOGRADOURO, C.NUMERO, D.LOGRADOURO, D.BAIRRO AS BAIRRO_LOGRADOURO") + kContribuinte +
              QStringLiteral(" LEFT JOIN IMOVEIS C ON A.IDIMOVEL = C.IDIMOVEL"
                             " LEFT JOIN LOGRADOUROS D ON C.I_IDLOGRADOURO = D.I_IDLOGRADOURO") +
              kChave)
                 .arg(e.Tabela, e.Chave));
    setAssinatura(e.Assinatura, QStringLiteral("D_EMISSAO"));

    fw::report::Band& b = corpo();
    b.height = 232;
    LTitulo = &addTitulo(b, 4, e.TituloDocumento, 14);
    addCampo(b, 0, 18, QStringLiteral("Licença :"), 17, e.Chave, 25);
    // The construction permit also prints its validity on this line, so the others move left to make room.
    addCampo(b, e.Validade ? 48 : 70, 18, QStringLiteral("Ano :"), 10, QStringLiteral("ANO"), 15);
    addCampo(b, e.Validade ? 88 : 130, 18, QStringLiteral("Emissão :"), 17, QStringLiteral("D_EMISSAO"), 25,
             QStringLiteral("dd/MM/yyyy"));
    if (e.Validade)
        addCampo(b, 135, 18, QStringLiteral("Dt.Validade :"), 24, QStringLiteral("D_VALIDADE"), 25,
                 QStringLiteral("dd/MM/yyyy"));
    setMarcaDagua(e.MarcaDagua);

    const int linhasEndereco = e.Endereco == EnderecoDocumento::TresLinhas ? 3 : e.Endereco == EnderecoDocumento::ComComplemento ? 2 : 1;
    // Each address line adds 7 to the frame, which ends at 59, 66 or 73 for one, two or three
    // lines. The specifications frame starts at 70, or at 77 for three lines, so the two never
    // overlap.
    b.addShape(QStringLiteral("QuadroContribuinte"), QRectF(0, 27, 190, 25 + 7 * linhasEndereco));
    addCampo(b, 2, 30, QStringLiteral("Contribuinte :"), 26, QStringLiteral("CONTRIBUINTE"), 160);
    addCampo(b, 2, 37, QStringLiteral("CPF :"), 11, QStringLiteral("CPF"), 50);
    addCampo(b, 95, 37, QStringLiteral("CNPJ :"), 12, QStringLiteral("CNPJ"), 60);
    addCampo(b, 2, 44, QStringLiteral("Cód. Imobiliário :"), 31, QStringLiteral("IDIMOVEL"), 60);
    // Adds a bold caption and an empty label beside it, and returns the label to be filled later.
    // The caption gets 2 units per character: "Endereço :" has 10, so its text starts at 22. The
    // text ends at 188 whatever the caption's length.
    const auto linha = [&](const QString& nome, const QString& rotulo, qreal y) {
        const qreal largura = 2 * rotulo.size();
        b.addLabel(QStringLiteral("Rotulo_") + nome.mid(1), QRectF(2, y, largura, 5), rotulo, reportFont(9, true));
        return &b.addLabel(nome, QRectF(2 + largura, y, 186 - largura, 5), {}, reportFont(9));
    };
    LEndereco = linha(QStringLiteral("LEndereco"), QStringLiteral("Endereço :"), 51);
    if (linhasEndereco > 1) LComplemento = linha(QStringLiteral("LComplemento"), QStringLiteral("Complemento :"), 58);
    if (linhasEndereco > 2) LBairro = linha(QStringLiteral("LBairro"), QStringLiteral("Bairro :"), 65);

    // The specifications: what does not fit the box is not printed. The three building permits keep room under
    // them for the work's conditions.
    const qreal topo = linhasEndereco > 2 ? 77 : 70, fim = e.CondicoesDaObra ? 150 : 174;
    b.addShape(QStringLiteral("QuadroEspecificacoes"), QRectF(0, topo, 190, fim - topo));
    QRRichText1 = &addTexto(b, QStringLiteral("QRRichText1"), QRectF(2, topo + 2, 186, fim - topo - 4), {});
    QFont courier(QStringLiteral("Courier New"), 10, QFont::Bold);
    // Where Courier New is not installed, the hint makes Qt prefer another typewriter face.
    courier.setStyleHint(QFont::TypeWriter);
    QRRichText1->font = courier;
    // QRRichText2 is created only for these kinds, which is why preencheTextos tests the pointer
    // before using it.
    if (e.CondicoesDaObra) {
        b.addShape(QStringLiteral("QuadroCondicoes"), QRectF(0, 152, 190, 26));
        QRRichText2 = &addTexto(b, QStringLiteral("QRRichText2"), QRectF(2, 154, 186, 22), {});
        // The first text already has its own copy of the font, so it stays at size 10.
        courier.setPointSize(8);
        QRRichText2->font = courier;
    }

    addSignatario(b, 192, 100, 90, core::LocalAssinatura::Acima);
    b.addHorizontalLine(QStringLiteral("LinhaContribuinte"), 0, 218, 80);
    b.addLabel(QStringLiteral("LContribuinte"), QRectF(0, 218.5, 80, 5), QStringLiteral("Contribuinte"), reportFont(9),
               Qt::AlignHCenter | Qt::AlignTop);
    // The signatory is placed in two parts, above and below the height of the taxpayer's signature
    // line at 218, in the right half of the page.
    addSignatario(b, 218, 100, 90, core::LocalAssinatura::Abaixo);
}

void DocumentoAlvara::preencheTextos(const QVariantMap&)
{
    const fw::data::ClientDataset& linha = *cdsDados;
    // Without a row the labels stay as the constructor left them.
    if (linha.isEmpty()) return;
    if (especie_.TituloDocumento.isEmpty()) LTitulo->text = texto(linha, "TIPOALVARA");
    QString endereco = texto(linha, "LOGRADOURO");
    // "RUA A" and "10" give "RUA A, 10", or "RUA A 10" without the comma. The separator is dropped
    // when there is no street, and nothing is added when there is no number.
    if (const QString numero = texto(linha, "NUMERO"); !numero.isEmpty())
        endereco += (endereco.isEmpty() ? QString() : especie_.VirgulaAntesDoNumero ? QStringLiteral(", ") : QStringLiteral(" ")) + numero;
    const QString bairro = texto(linha, "BAIRRO_LOGRADOURO") + QStringLiteral(", Nesta Cidade.");
    const QString traco = QStringLiteral("     -     ");
    // Each case writes only to labels the constructor created for that layout. A new layout has to
    // be added here and to the line count there, or a label pointer would be used without its
    // label.
    switch (especie_.Endereco) {
    case EnderecoDocumento::UmaLinha: LEndereco->text = endereco + traco + bairro; break;
    case EnderecoDocumento::ComComplemento:
        LEndereco->text = endereco;
        LComplemento->text = texto(linha, "COMPLEMENTO") + traco + bairro;
        break;
    case EnderecoDocumento::TresLinhas:
        LEndereco->text = endereco;
        LComplemento->text = texto(linha, "COMPLEMENTO");
        LBairro->text = bairro;
        break;
    }
    // Not trimmed, unlike the other texts, so indentation and blank lines typed in the memo are
    // kept.
    QRRichText1->text = linha.field(QStringLiteral("ESPECIFICACOES")).asString();
    // The frame belongs to the kind, but its text is printed for client 11 only; for the others it
    // is set empty.
    if (QRRichText2) QRRichText2->text = core::CodigoCliente == 11 ? kCondicoesDaObra : QString();
}

}  // namespace permits
