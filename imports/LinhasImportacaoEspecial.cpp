#include "imports/LinhasImportacaoEspecial.h"
#include "core/Relogio.h"
#include "core/Rotinas.h"
#include "core/registers/ValoresVigentes.h"
#include "framework/Error.h"
#include "framework/files/LineReader.h"
#include "framework/text/EncodingMeasure.h"
#include "framework/text/PtBr.h"
#include "framework/text/Win1252.h"
#include "imports/TextoFixo.h"
#include <algorithm>

namespace imports {

namespace {

using fw::files::cut;
using namespace imports::texto;
using Rounding = fw::Decimal::Rounding;

const QStringList kColunasImovel{
    "IDIMOVEL", "I_IDCONTRIBUINTE", "I_IDLOGRADOURO", "NUMERO", "CORRESPONDENCIA_ENDERECO",
    "CORRESPONDENCIA_NUMERO", "CORRESPONDENCIA_BAIRRO", "CORRESPONDENCIA_CEP", "CORRESPONDENCIA_CIDADE",
    "CORRESPONDENCIA_UF", "IDCONSERVACAO", "IDPEDOLOGIA", "IDTOPOGRAFIA", "IDSITUACAO", "IDTIPOIMOVEL", "TIPO",
    "N_AREATERRENO", "N_AREACONSTRUIDA", "ISENTOIMUNE", "NULO", "N_VTERRENO", "N_VEDIFICACAO", "N_VVENAL",
    "N_ALIQUOTA", "N_IPTU", "N_PDESCONTO", "N_VDESCONTO", "N_IPTULIQUIDO", "N_TEXPEDIENTE", "N_TLIMPEZA",
    "N_TMELHORIA", "N_TAXAS", "N_IPTUTOTAL"};
const QStringList kColunasNota{
    "IDNOTA", "D_EMISSAO", "I_IDPRESTADOR", "I_IDTOMADOR", "N_QUANTIDADE1", "DESCRICAO1", "N_VUNITARIO1",
    "N_VSUBTOTAL1", "ANO", "RETIDO", "ISENTO", "N_TOTALNOTA", "N_TEXPEDIENTE", "N_MULTA", "N_JUROS", "N_DESCONTO",
    "N_IRRF", "N_INSS", "N_ALIQUOTA", "N_VALOR", "N_VALORFINAL"};
const QStringList kColunasDebito{"D_VENCIMENTO", "D_PAGAMENTO", "N_TEXPEDIENTE", "N_MULTA", "N_JUROS",
                                 "N_DESCONTO", "N_VALOR", "N_VALORFINAL", "N_PAGAMENTO"};

// The municipality's own constants of the property register.
const fw::Decimal kFatorVenal = fw::Decimal::fromString(QStringLiteral("1.635"));
const fw::Money kTaxaExpediente = fw::Decimal::fromCents(297);
const fw::Decimal kFatorLimpeza = fw::Decimal::fromString(QStringLiteral("0.15"));

// A field of a line: the column it is written to (its name in messages) and its columns, counted from 1.
struct Campo {
    const char* nome;
    int de, ate;

    int tamanho() const { return ate - de + 1; }
    QStringView em(QStringView linha) const { return cut(linha, de, tamanho()); }
    // The same field of the instalment block `o` columns further on.
    Campo adiante(int o) const { return {nome, de + o, ate + o}; }
    // "N_VVENAL (colunas 457-464)", "TIPO (coluna 97)"
    QString rotulo() const
    {
        if (de == ate) return QStringLiteral("%1 (coluna %2)").arg(QString::fromLatin1(nome)).arg(de);
        return QStringLiteral("%1 (colunas %2-%3)").arg(QString::fromLatin1(nome)).arg(de).arg(ate);
    }
    // The line ends inside the field: some of its columns are there, not all.
    bool cortadoPor(QStringView linha) const { return linha.size() >= de && linha.size() < ate; }
};

// The fields of the eight files. A line may end before a field, as a writer that drops trailing blanks leaves it,
// only where a valid record leaves that field blank (exigidos below); it may end inside one only when it is a text
// (inteiros below).
namespace tablog {
constexpr Campo Chave{"I_IDLOGRADOURO", 1, 8}, Nome{"LOGRADOURO", 9, 38}, Bairro{"BAIRRO", 42, 71};
}
namespace cadimo {
constexpr Campo Dono{"CONTRIBUINTE", 13, 42}, Pessoa{"TIPO", 97, 97}, Uso{"TIPO", 130, 131}, Numero{"NUMERO", 142, 146},
    Logradouro{"I_IDLOGRADOURO", 180, 187}, Endereco{"CORRESPONDENCIA_ENDERECO", 189, 221},
    NumeroEndereco{"CORRESPONDENCIA_NUMERO", 223, 227}, Bairro{"CORRESPONDENCIA_BAIRRO", 240, 259},
    Cidade{"CORRESPONDENCIA_CIDADE", 261, 280}, UF{"CORRESPONDENCIA_UF", 282, 283}, Cep{"CORRESPONDENCIA_CEP", 285, 292},
    Cnpj{"CNPJ", 306, 319}, Cpf{"CPF", 321, 331}, Codigo{"IDIMOVEL", 362, 365}, Venal{"N_VVENAL", 457, 464},
    Tipo{"IDTIPOIMOVEL", 512, 513};
}
namespace cadfis {
// The taker's fields; the provider's stand 181 columns further on.
constexpr int kPrestador = 181;
constexpr Campo Inicio{"CONTRIBUINTE", 1, 2}, Nome{"CONTRIBUINTE", 1, 40}, Endereco{"ENDERECO", 41, 100},
    Cidade{"CIDADE", 101, 120}, UF{"UF", 121, 122}, Cnpj{"CNPJ", 123, 136}, Cpf{"CPF", 126, 136}, Pessoa{"TIPO", 137, 137},
    Nota{"IDNOTA", 176, 181}, Emissao{"D_EMISSAO", 375, 382}, Quantidade{"N_QUANTIDADE1", 421, 426},
    Descricao{"DESCRICAO1", 431, 463}, Total{"N_TOTALNOTA", 464, 473}, Unitario{"N_VUNITARIO1", 464, 473},
    Subtotal{"N_VSUBTOTAL1", 474, 483}, Aliquota{"N_ALIQUOTA", 1241, 1244};
constexpr int kDescricoes = 10, kEntreDescricoes = 63;
}
namespace cadcom {
constexpr Campo Pessoa{"TIPO", 89, 89}, Cnpj{"CNPJ", 92, 105}, Cpf{"CPF", 95, 105},
    Inscricao{"IDINSCRICAO", 160, 165}, Nome{"CONTRIBUINTE", 174, 273}, Imovel{"IDIMOVEL", 278, 281};
}
namespace debito {
// The header, then blocks of 85 columns: the fields of the first block.
constexpr Campo Inscricao{"IDINSCRICAO", 3, 8}, Itbi{"IDITBI", 3, 8}, Imovel{"IDIMOVEL", 5, 8}, Blocos{"quantidade de parcelas", 9, 13},
    Vencimento{"D_VENCIMENTO", 14, 21}, Valor{"N_VALOR", 22, 31}, Ano{"ANO", 32, 35}, Pagamento{"D_PAGAMENTO", 59, 66},
    Pago{"N_PAGAMENTO", 67, 76}, Parcela{"PARCELA", 94, 95};
constexpr int kCabecalho = 13, kBloco = 85;
}
namespace arqdia {
constexpr Campo Data{"D_PAGAMENTO", 1, 8}, Tipo{"tipo de tributo", 9, 10}, Ano{"ANO", 11, 14}, Parcela{"PARCELA", 17, 18},
    Inscricao{"IDINSCRICAO", 21, 26}, Itbi{"IDITBI", 21, 26}, Imovel{"IDIMOVEL", 23, 26}, Total{"N_PAGAMENTO", 27, 36},
    Multa{"N_MULTA", 37, 46};
}

// The fields whose value a cut would change, by section, in the order of their columns.
const QList<Campo>& inteiros(SecaoEspecial secao)
{
    using S = SecaoEspecial;
    static const QList<Campo> logradouro{tablog::Chave};
    static const QList<Campo> dono{cadimo::Pessoa, cadimo::Cnpj, cadimo::Cpf};
    static const QList<Campo> imovel{cadimo::Uso, cadimo::Logradouro, cadimo::Cep, cadimo::Codigo, cadimo::Venal, cadimo::Tipo};
    static const QList<Campo> tomador{cadfis::Cnpj, cadfis::Pessoa};
    static const QList<Campo> prestador{cadfis::Cnpj.adiante(cadfis::kPrestador), cadfis::Pessoa.adiante(cadfis::kPrestador)};
    static const QList<Campo> nota{cadfis::Nota, cadfis::Emissao, cadfis::Quantidade, cadfis::Total, cadfis::Subtotal,
                                   cadfis::Aliquota};
    static const QList<Campo> contribuinteTLF{cadcom::Pessoa, cadcom::Cnpj};
    static const QList<Campo> inscricao{cadcom::Inscricao};  // the property code, last on the line, may be left off
    static const QList<Campo> tlf{debito::Inscricao, debito::Blocos}, itbi{debito::Itbi, debito::Blocos},
        iptu{debito::Imovel, debito::Blocos};
    static const QList<Campo> baixaIPTU{arqdia::Data, arqdia::Tipo, arqdia::Ano, arqdia::Parcela, arqdia::Imovel,
                                        arqdia::Total, arqdia::Multa};
    static const QList<Campo> baixaTLF{arqdia::Data, arqdia::Tipo, arqdia::Ano, arqdia::Parcela, arqdia::Inscricao,
                                       arqdia::Total, arqdia::Multa};
    static const QList<Campo> baixaITBI{arqdia::Data, arqdia::Tipo, arqdia::Ano, arqdia::Itbi, arqdia::Total};
    switch (secao) {
    case S::Logradouros: return logradouro;
    case S::ContribuintesImoveis: return dono;
    case S::Imoveis: return imovel;
    case S::ContribuintesTomadores: return tomador;
    case S::ContribuintesPrestadores: return prestador;
    case S::Notas: return nota;
    case S::ContribuintesTLF: return contribuinteTLF;
    case S::InscricaoTLF: return inscricao;
    case S::TLF: return tlf;
    case S::ITBI: return itbi;
    case S::IPTU: return iptu;
    case S::BaixaIPTU: return baixaIPTU;
    case S::BaixaTLF: return baixaTLF;
    case S::BaixaITBI: return baixaITBI;
    }
    return logradouro;
}

// The names and words a section stores as written, each padded with blanks on its right: where one stands at its
// column, its first character is its field's first column, a blank before it.
const QList<Campo>& textos(SecaoEspecial secao)
{
    using S = SecaoEspecial;
    static const QList<Campo> nenhum;
    static const QList<Campo> logradouro{tablog::Nome, tablog::Bairro};
    static const QList<Campo> cadimo{cadimo::Dono, cadimo::Endereco, cadimo::Bairro, cadimo::Cidade, cadimo::UF};
    static const QList<Campo> cadfis{cadfis::Nome, cadfis::Endereco, cadfis::Cidade, cadfis::UF,
                                     cadfis::Nome.adiante(cadfis::kPrestador), cadfis::Endereco.adiante(cadfis::kPrestador),
                                     cadfis::Cidade.adiante(cadfis::kPrestador), cadfis::UF.adiante(cadfis::kPrestador)};
    static const QList<Campo> cadcom{cadcom::Nome};
    switch (secao) {
    case S::Logradouros: return logradouro;
    case S::ContribuintesImoveis:
    case S::Imoveis: return cadimo;
    case S::ContribuintesTomadores:
    case S::ContribuintesPrestadores:
    case S::Notas: return cadfis;
    case S::ContribuintesTLF:
    case S::InscricaoTLF: return cadcom;
    default: return nenhum;
    }
}

// The fields a valid record of the section always fills, by section, in the order of their columns: its keys, its
// year and instalment, and the amounts the line is about. Any other field may be blank, and so may lie past the
// end of a line that lost its trailing blanks. The debt blocks have their own (LinhasDaSecao::debitos).
const QList<Campo>& exigidos(SecaoEspecial secao)
{
    using S = SecaoEspecial;
    static const QList<Campo> nenhum;
    static const QList<Campo> logradouro{tablog::Chave};
    static const QList<Campo> imovel{cadimo::Venal};
    static const QList<Campo> nota{cadfis::Nota, cadfis::Total};
    static const QList<Campo> inscricao{cadcom::Inscricao};
    static const QList<Campo> tlf{debito::Inscricao}, itbi{debito::Itbi}, iptu{debito::Imovel};
    static const QList<Campo> baixaIPTU{arqdia::Ano, arqdia::Parcela, arqdia::Imovel, arqdia::Total, arqdia::Multa};
    static const QList<Campo> baixaTLF{arqdia::Ano, arqdia::Parcela, arqdia::Inscricao, arqdia::Total, arqdia::Multa};
    static const QList<Campo> baixaITBI{arqdia::Ano, arqdia::Itbi, arqdia::Total};
    switch (secao) {
    case S::Logradouros: return logradouro;
    case S::Imoveis: return imovel;
    case S::Notas: return nota;
    case S::InscricaoTLF: return inscricao;
    case S::TLF: return tlf;
    case S::ITBI: return itbi;
    case S::IPTU: return iptu;
    case S::BaixaIPTU: return baixaIPTU;
    case S::BaixaTLF: return baixaTLF;
    case S::BaixaITBI: return baixaITBI;
    default: return nenhum;
    }
}

// A field read by one of TextoFixo's readers, named in its messages by its column and columns.
template <typename Leitor>
auto lido(Leitor&& leitor, QStringView linha, const Campo& c)
{
    return leitor(c.rotulo(), c.em(linha));
}

// A due date of a debt file, where 30/12/1899 stands for none; one that makes no day leaves the column empty, one
// holding a character no date holds is refused.
QDate vencimentoDe(QStringView linha, const Campo& c)
{
    return data(c.rotulo(), c.em(linha), Data1899::Vazia);
}

// A payment date of a debt block (day first) or of the payments file (year first). A payment dated after today has
// not happened: the file that holds it is refused whole, wherever it is read.
QDate pagamentoDe(QStringView linha, const Campo& c, Ordem ordem = Ordem::DiaMesAno)
{
    const QDate pagamento = dataPagamento(c.rotulo(), c.em(linha), ordem);
    const QDate hoje = core::Hoje();
    if (pagamento.isValid() && pagamento > hoje)
        throw fw::Error(QStringLiteral("%1: pagamento em %2, depois de hoje (%3).")
                            .arg(c.rotulo(), fw::ptbr::formatDate(pagamento), fw::ptbr::formatDate(hoje)));
    return pagamento;
}

// A key field, its digits as written.
QVariant chaveLida(QStringView linha, const Campo& c)
{
    return lido(chave, linha, c);
}

// A property's key from the code its line writes in digits.
QString imovelLido(QStringView linha, const Campo& c)
{
    return chaveImovel(lido(chave, linha, c));
}

// The taxpayer sections write a record of fields any of which may be blank; a line that ends before the first of
// them holds no record of the section at all.
const Campo* primeiroCampo(SecaoEspecial secao)
{
    using S = SecaoEspecial;
    static const Campo prestador = cadfis::Nome.adiante(cadfis::kPrestador);
    switch (secao) {
    case S::ContribuintesImoveis: return &cadimo::Dono;
    case S::ContribuintesTomadores: return &cadfis::Nome;
    case S::ContribuintesPrestadores: return &prestador;
    case S::ContribuintesTLF: return &cadcom::Pessoa;
    default: return nullptr;
    }
}

// `porque` says, when there is more to say, why the field must be there.
[[noreturn]] void recusaCurta(QStringView linha, const Campo& campo, const QString& porque = {})
{
    const QString onde = campo.cortadoPor(linha) ? QStringLiteral("corta") : QStringLiteral("termina antes de");
    throw fw::Error(QStringLiteral("a linha tem %1 colunas e %2 %3%4.").arg(linha.size()).arg(onde, campo.rotulo(), porque));
}

// The line ends inside a field whose value a cut would change.
void recusaCorte(QStringView linha, const Campo& campo)
{
    if (campo.cortadoPor(linha)) recusaCurta(linha, campo);
}

// A field a valid record always fills is neither past the line's end nor blank: a line cut at its edge would
// otherwise store a record without it.
void exigePreenchido(QStringView linha, const Campo& campo, const QString& porque = {})
{
    if (linha.size() < campo.ate) recusaCurta(linha, campo, porque);
    if (emBranco(campo.em(linha))) throw fw::Error(QStringLiteral("%1 está em branco%2.").arg(campo.rotulo(), porque));
}

// A line holds whole every field its section reads but its texts, and holds filled every field a valid record of
// its section fills.
void exigeCampos(QStringView linha, SecaoEspecial secao)
{
    if (const Campo* primeiro = primeiroCampo(secao); primeiro && linha.size() < primeiro->de)
        recusaCurta(linha, *primeiro, QStringLiteral(", o primeiro campo do registro"));
    for (const Campo& campo : inteiros(secao)) recusaCorte(linha, campo);
    for (const Campo& campo : exigidos(secao)) exigePreenchido(linha, campo);
}

// A field that decides whether a line is skipped is read as blank when the line ends before it, never when it cuts it.
QStringView decide(QStringView linha, const Campo& campo)
{
    if (campo.cortadoPor(linha)) recusaCurta(linha, campo);
    return campo.em(linha);
}

// Sections 4 to 8 skip an empty line and one that begins with two blanks.
bool semContribuinte(QStringView linha)
{
    return emBranco(decide(linha, cadfis::Inicio));
}
const QString kLinhaEmBranco = QStringLiteral("linha em branco");
const QString kSemContribuinte = QStringLiteral("linha vazia ou começada por dois brancos (colunas 1-2)");

QString tipoImovel(QStringView codigo)
{
    static const QList<std::pair<QString, QString>> tabela{
        {"02", "A000"}, {"01", "E000"}, {"09", "I000"}, {"05", "L000"}, {"06", "S000"}};
    for (const auto& [lido, escrito] : tabela)
        if (codigo == lido) return escrito;
    return QStringLiteral("T000");
}

QString usoImovel(QStringView codigo)
{
    static const QList<std::pair<QString, QString>> tabela{
        {"01", "01 - RESIDENCIAL"}, {"02", "02 - COMERCIAL"}, {"03", "03 - INDUSTRIAL"}, {"04", "04 - SERVIÇOS"}};
    for (const auto& [lido, escrito] : tabela)
        if (codigo == lido) return escrito;
    return QStringLiteral("05 - OUTRAS ATIVIDADES");
}

QString pessoa(bool fisica)
{
    return fisica ? QStringLiteral("F") : QStringLiteral("J");
}

QVariant comoTexto(QStringView corte)
{
    return corte.toString();
}

QVariant valor(const fw::Decimal& d)
{
    return QVariant::fromValue(d);
}

const QString kNao = QStringLiteral("N");

// A debt block is its amount, its tax year and, where its section stores one, its instalment number; where the
// section reads the amount paid, a payment date comes with it. The fields of the block `o` columns on, in the order
// of their columns: none cut inside, and those a valid block fills neither past the line's end nor blank.
void exigeBloco(QStringView linha, int o, SecaoEspecial secao)
{
    using namespace debito;
    const bool itbi = secao == SecaoEspecial::ITBI, iptu = secao == SecaoEspecial::IPTU;
    recusaCorte(linha, Vencimento.adiante(o));
    recusaCorte(linha, Valor.adiante(o));
    exigePreenchido(linha, Valor.adiante(o));
    recusaCorte(linha, Ano.adiante(o));
    exigePreenchido(linha, Ano.adiante(o));
    recusaCorte(linha, Pagamento.adiante(o));
    if (!iptu) {
        recusaCorte(linha, Pago.adiante(o));
        const QDate pagamento = pagamentoDe(linha, Pagamento.adiante(o));
        if (pagamento.isValid())
            exigePreenchido(linha, Pago.adiante(o),
                            QStringLiteral(", valor do pagamento de %1 (colunas %2-%3)")
                                .arg(fw::ptbr::formatDate(pagamento))
                                .arg(Pagamento.de + o)
                                .arg(Pagamento.ate + o));
    }
    if (!itbi) {
        recusaCorte(linha, Parcela.adiante(o));
        exigePreenchido(linha, Parcela.adiante(o));
    }
}

}  // namespace

const std::array<DeclaracaoSecao, 14>& secoesEspeciais()
{
    static const std::array<DeclaracaoSecao, 14> secoes = [] {
        using S = SecaoEspecial;
        using E = Escrita;
        const QStringList contribuinte{"I_IDCONTRIBUINTE", "CONTRIBUINTE", "TIPO", "CPF", "CNPJ"};
        const QStringList contribuinteNota = contribuinte + QStringList{"ENDERECO", "CIDADE", "UF"};
        const QStringList pagamentoIPTU{"IDIMOVEL", "PARCELA", "ANO", "N_VALOR", "N_PAGAMENTO", "D_PAGAMENTO",
                                        "D_VENCIMENTO", "N_TEXPEDIENTE", "N_TLIMPEZA", "N_TMELHORIA", "N_MULTA",
                                        "N_JUROS", "N_DESCONTO", "N_VALORFINAL", "N_IPTULIQUIDO", "N_TAXAS"};
        const QStringList pagamentoTLF{"IDINSCRICAO", "PARCELA", "ANO", "N_VALOR", "N_PAGAMENTO", "D_PAGAMENTO",
                                       "D_VENCIMENTO", "N_TEXPEDIENTE", "N_MULTA", "N_JUROS", "N_DESCONTO",
                                       "N_VALORFINAL"};
        return std::array<DeclaracaoSecao, 14>{{
            {S::Logradouros, "C_Logradouros", "Logradouros", "L O G R A D O U R O S", "TABLOG_QZ.TXT", "LOGRADOUROS",
             {"I_IDLOGRADOURO", "LOGRADOURO", "BAIRRO"}, 1, E::Substitui},
            {S::ContribuintesImoveis, "C_ContribuintesImoveis", "Contribuintes - Imóveis", "CONTRIBUINTES DOS IMÓVEIS",
             "CADIMO_QZ.TXT", "CONTRIBUINTES", {"I_IDCONTRIBUINTE", "TIPO", "CPF", "CNPJ", "CONTRIBUINTE"}, 1,
             E::Substitui},
            {S::Imoveis, "C_IMOVEIS", "Imóveis", "IMÓVEIS", "CADIMO_QZ.TXT", "IMOVEIS", kColunasImovel, 1, E::Substitui},
            {S::ContribuintesTomadores, "C_ContribuintesTomadores", "Contribuintes - Tomadores Nota Fiscal",
             "CONTRIBUINTES - TOMADORES", "CADFIS_QZ.TXT", "CONTRIBUINTES", contribuinteNota, 1, E::Acrescenta},
            {S::ContribuintesPrestadores, "C_ContribuintesPrestadores", "Contribuintes - Prestadores Nota Fiscal",
             "CONTRIBUINTES - PRESTADORES", "CADFIS_QZ.TXT", "CONTRIBUINTES", contribuinteNota, 1, E::Acrescenta},
            {S::Notas, "C_Notas", "Notas Fiscais de Serviços - Avulsas", "NOTA AVULSA", "CADFIS_QZ.TXT", "NOTAAVULSA",
             kColunasNota, 1, E::Substitui},
            {S::ContribuintesTLF, "C_ContribuintesTLF", "Contribuintes - TLF", "CONTRIBUINTES - TLF", "CADCOM_QZ.TXT",
             "CONTRIBUINTES", contribuinte, 1, E::Acrescenta},
            {S::InscricaoTLF, "C_InscricaoTLF", "Inscrição - TLF", "INSCRIÇÃO TLF", "CADCOM_QZ.TXT", "TLF_INSCRICAO",
             {"IDINSCRICAO", "I_IDCONTRIBUINTE", "IDIMOVEL", "ISENTO"}, 1, E::Substitui},
            {S::TLF, "C_TLF", "T L F", "T L F", "DEBITO_QZ_TLF.TXT", "TLF",
             QStringList{"IDINSCRICAO", "PARCELA", "ANO"} + kColunasDebito, 3, E::Acrescenta},
            {S::ITBI, "C_ITBI", "I T B I", "I T B I", "DEBITOI_QZ_ITBI.TXT", "ITBI",
             QStringList{"IDITBI", "ANO", "IDIMOVEL"} + kColunasDebito, 2, E::Substitui},
            {S::IPTU, "C_IPTU", "I P T U", "I P T U", "DEBITON_QZ_IPTU.TXT", "IPTU",
             QStringList{"IDIMOVEL", "PARCELA", "ANO"} + kColunasDebito +
                 QStringList{"N_IPTULIQUIDO", "N_TLIMPEZA", "N_TMELHORIA", "N_TAXAS"},
             3, E::Acrescenta},
            {S::BaixaIPTU, "C_BAIXAIPTU", "Baixa IPTU", "BAIXA IPTU", "ARQDIA_QZ.TXT", "IPTU", pagamentoIPTU, 3, E::Baixa},
            {S::BaixaTLF, "C_BAIXATLF", "Baixa TLF", "BAIXA TLF", "ARQDIA_QZ.TXT", "TLF", pagamentoTLF, 3, E::Baixa},
            {S::BaixaITBI, "C_BAIXAITBI", "Baixa ITBI", "BAIXA ITBI", "ARQDIA_QZ.TXT", "ITBI",
             {"IDITBI", "ANO", "N_PAGAMENTO", "D_PAGAMENTO"}, 2, E::Atualiza},
        }};
    }();
    return secoes;
}

const DeclaracaoSecao& declaracao(SecaoEspecial secao)
{
    return secoesEspeciais()[static_cast<int>(secao) - 1];
}

qsizetype maiorLinha(SecaoEspecial secao)
{
    using S = SecaoEspecial;
    if (secao == S::TLF || secao == S::ITBI || secao == S::IPTU) {
        qsizetype blocos = 1;
        for (int i = 0; i < debito::Blocos.tamanho(); ++i) blocos *= 10;
        return debito::kCabecalho + debito::kBloco * (blocos - 1);
    }
    return 4 * 1024;  // CADFIS, the longest, reads up to column 1244
}

// The layout of a section's file: the fields of every section reading that file, whichever of them reads a line.
struct LinhasDaSecao::Campos {
    QList<Campo> numericos;  // fields of digits, in the order of their columns
    QList<Campo> textos;     // names and words padded on the right
    QList<qsizetype> inicios;  // where each of them begins and where what follows it does, from 0: no word goes on past one
};

namespace {

// The fields of `lista` that every section reading the same file as `secao` reads, each once.
QList<Campo> doArquivo(SecaoEspecial secao, const QList<Campo>& (*lista)(SecaoEspecial))
{
    QList<Campo> campos;
    for (const DeclaracaoSecao& d : secoesEspeciais())
        if (d.arquivo == declaracao(secao).arquivo)
            for (const Campo& c : lista(d.secao))
                if (std::none_of(campos.begin(), campos.end(), [&](const Campo& v) { return v.de == c.de && v.ate == c.ate; }))
                    campos << c;
    return campos;
}

}  // namespace

LinhasDaSecao::LinhasDaSecao(SecaoEspecial secao, const NumerosIniciais& iniciais)
    : secao_(secao), iniciais_(iniciais)
{
    auto campos = std::make_shared<Campos>();
    campos->numericos = doArquivo(secao, inteiros);
    // An inscription's property code may be left off its line's end, yet where it stands it is four digits.
    if (declaracao(secao).arquivo == declaracao(SecaoEspecial::InscricaoTLF).arquivo) campos->numericos << cadcom::Imovel;
    campos->textos = doArquivo(secao, textos);
    for (const QList<Campo>* lista : {&campos->numericos, &campos->textos})
        for (const Campo& c : *lista) campos->inicios << c.de - 1 << c.ate;
    campos_ = std::move(campos);
}

QList<QVariantList> LinhasDaSecao::registros(QStringView linha)
{
    pulo_.clear();
    QList<QVariantList> lidos = le(linha);
    if (lidos.isEmpty() && pulo_.isEmpty()) pulo_ = QStringLiteral("linha sem registro");
    return lidos;
}

namespace {

bool ehDigito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// How many of the fields hold digits from their first column to their last.
int cheios(const QList<Campo>& campos, QStringView linha)
{
    int n = 0;
    for (const Campo& c : campos) {
        const QStringView corte = c.em(linha);
        n += corte.size() == c.tamanho() && std::all_of(corte.begin(), corte.end(), ehDigito);
    }
    return n;
}

// How many of the texts begin at their field's first column, a blank (or the line's start) before them.
int comecamNaColuna(const QList<Campo>& campos, QStringView linha)
{
    int n = 0;
    for (const Campo& c : campos)
        n += linha.size() >= c.de && linha[c.de - 1] != u' ' && (c.de == 1 || linha[c.de - 2] == u' ');
    return n;
}

// The farthest column of the layout of `secao`'s file, where a record written whole ends; 0 for the debt files,
// whose lines are as long as their instalments.
int ultimaColuna(SecaoEspecial secao)
{
    using S = SecaoEspecial;
    switch (secao) {
    case S::Logradouros: return tablog::Bairro.ate;
    case S::ContribuintesImoveis:
    case S::Imoveis: return cadimo::Tipo.ate;
    case S::ContribuintesTomadores:
    case S::ContribuintesPrestadores:
    case S::Notas: return cadfis::Aliquota.ate;
    case S::ContribuintesTLF:
    case S::InscricaoTLF: return cadcom::Imovel.ate;
    case S::BaixaIPTU:
    case S::BaixaTLF:
    case S::BaixaITBI: return arqdia::Multa.ate;
    default: return 0;
    }
}

// The width of a reading, the blanks and tabs past the column `ultima` (its record's last) left out: they pad a record.
qsizetype semEnchimento(QStringView linha, int ultima)
{
    qsizetype n = linha.size();
    while (n > ultima && (linha[n - 1] == u' ' || linha[n - 1] == u'\t')) --n;
    return n;
}

// A reading with each tab taken for the blanks up to its stop, every 8 columns, as editors show it.
QString tabulacoesExpandidas(QStringView linha)
{
    QString expandida;
    expandida.reserve(linha.size() + 32);
    for (const QChar c : linha) {
        if (c != u'\t') {
            expandida += c;
            continue;
        }
        do expandida += u' ';
        while (expandida.size() % 8);
    }
    return expandida;
}

// Whether the tab at `i` stands inside a word, a non-blank character on each side ("RUA\tDAS"): a character of its
// field more likely than an editor's, which follows a word's end and blanks.
bool tabulacaoNaPalavra(QStringView linha, qsizetype i)
{
    const auto texto = [](QChar c) { return c != u' ' && c != u'\t'; };
    return i > 0 && i + 1 < linha.size() && texto(linha[i - 1]) && texto(linha[i + 1]);
}

// A reading with the tabs an editor put for blanks expanded to their stops, every 8 columns of the record, and those
// inside a word (tabulacaoNaPalavra) kept as characters of their field; `primeira` gets the first expanded (from 0).
// Given the columns where the layout's fields begin and end (from 0), a tab inside a word whose stop is where a field
// begins is taken for an editor's too: the blanks of a text's end before the next field ("CONCEIÇÃO<TAB>GO").
QString tabulacoesDoEditorExpandidas(QStringView linha, qsizetype& primeira, const QList<qsizetype>* inicios = nullptr)
{
    QString lida;
    lida.reserve(linha.size() + 32);
    primeira = -1;
    for (qsizetype i = 0; i < linha.size(); ++i) {
        const bool paraUmCampo = inicios && inicios->contains((lida.size() / 8 + 1) * 8);
        if (linha[i] != u'\t' || (tabulacaoNaPalavra(linha, i) && !paraUmCampo)) {
            lida += linha[i];
            continue;
        }
        if (primeira < 0) primeira = i;
        do lida += u' ';
        while (lida.size() % 8);
    }
    return lida;
}

// The layouts a reading holding tabs may have: as it stands, with an editor's tabs expanded (tabulacoesDoEditorExpandidas,
// with or without those that end at a field) and with every tab expanded.
QList<QString> disposicoes(QStringView leitura, const QList<qsizetype>& inicios)
{
    qsizetype primeira = -1;
    return {leitura.toString(), tabulacoesDoEditorExpandidas(leitura, primeira),
            tabulacoesDoEditorExpandidas(leitura, primeira, &inicios), tabulacoesExpandidas(leitura)};
}

// What the columns of one reading of a line show: the more of these, the more of its fields stand at their columns.
struct Colunas {
    bool registros = false;  // the section reads it
    int cheios = 0;          // numeric fields of the file holding digits from their first column to their last
    int textos = 0;          // of a line as wide as a whole record, the texts beginning at their column
    bool largura = true;     // its width against the file's whole lines in nothing (when the file tells)
    bool dentro = false;     // nothing but blanks past its record's last column
    bool inteira = false;    // exactly as wide as a whole record (with the padding the file's lines share): no sign
                             // of its own, it tells only what the others leave undecided

    // As much as `outras` in every sign and more in one: `outras` holds some field out of its columns.
    bool mostramMaisQue(const Colunas& outras) const
    {
        const int a[] = {registros, cheios, textos, largura, dentro},
                  b[] = {outras.registros, outras.cheios, outras.textos, outras.largura, outras.dentro};
        bool mais = false;
        for (int k = 0; k < 5; ++k) {
            if (a[k] < b[k]) return false;
            mais = mais || a[k] > b[k];
        }
        return mais;
    }
};

// Whether the tab at `tab` (from 0) stands for one character of a field of digits: that field, the tab taken for a
// digit, holds its digits right-aligned.
bool umCaractereDeNumero(QStringView linha, qsizetype tab, const QList<Campo>& numericos, SecaoEspecial secao)
{
    const int coluna = int(tab + 1);
    QList<Campo> campos = numericos;
    if (secao == SecaoEspecial::TLF || secao == SecaoEspecial::ITBI || secao == SecaoEspecial::IPTU) {
        using namespace debito;
        const int o = coluna > kCabecalho ? kBloco * ((coluna - kCabecalho - 1) / kBloco) : 0;
        for (const Campo& c : {Vencimento, Valor, Ano, Pagamento, Pago, Parcela}) campos << c.adiante(o);
    } else {
        campos << arqdia::Data;
    }
    for (const Campo& c : std::as_const(campos)) {
        if (coluna < c.de || coluna > c.ate) continue;
        QString corte = c.em(linha).toString();
        if (corte.size() != c.tamanho()) return false;
        corte[coluna - c.de] = u'0';
        qsizetype k = 0;
        while (k < corte.size() && corte[k] == u' ') ++k;
        return k < corte.size() && std::all_of(corte.begin() + k, corte.end(), ehDigito);
    }
    return false;
}

}  // namespace

// The decision. The line's encoding: every reading its bytes allow (Windows-1252, UTF-8, code page 850, an old
// register's bend) measured alike (fw::encoding, its words ending where the layout's fields do, a reading holding tabs
// in the layout of least mess), then held to the file's reading:
//
//   sign                                                        weighs toward
//   a reading the bytes do not allow                            the others, proved
//   where UTF-8 and Windows-1252 differ in width: a reading     that reading, proved: only it keeps those fields
//     the section reads and the other not; more numeric fields    at their columns (the single-byte readings share
//     full; more texts beginning at their column (believed of     their columns)
//     a reading as wide as a whole record, or of either when
//     neither is); as wide as the file's whole lines; nothing
//     past the record's last column (of a line with tabs, only
//     where its readings show it with their tabs as they stand
//     and expanded)
//   the least mess                                              its reading, against the file's only by the margin
//   the file's reading (UTF-8 in a file whose bytes are UTF-8   ties, and what lies within the margin; the file's
//     throughout, else Windows-1252; the file's lines summed     lines are asked only when the line's own signs
//     when the line's signs leave it to them)                     leave it to them
//
// The columns do not prove: the width of a file's last line that no line end follows, short of its record in both
// readings, is where a copy stopped (setting the line against the file's reading, it is told cut: Cortada); a
// reading they keep that is itself messy, another within the margin of it, against the file's reading as both its
// bytes and its lines' measure give it (the signs disagree: Indecisa). Two readings storing different text within the
// margin leave it undecided (Indecisa). A tab before the record's end (and before the free text the streets end
// with) that moves a column, in the reading decided:
//
//   the reading with the tabs that follow a word's end or a      an editor's tabs for blanks (NoLugarDeBrancos),
//     tab expanded, those inside a word kept, shows more than      though a field holds a tab of its own
//     the tabs as characters
//     ... shows as much as the tabs as characters                nothing tells (Indecisa)
//   the reading with the tab as one character shows more        the tab is a character of its field (Caractere)
//   the reading with the tab expanded to its stop shows more    an editor's tab for blanks (NoLugarDeBrancos)
//   neither shows more, the tab one character of a number      the number's damage, which its field names (Caractere)
//   neither shows more, the tab inside a word, the line a       a character of its field (Caractere)
//     whole record's width only with it one character
//   neither shows more                                          nothing tells (Indecisa)
//
// A line without such a tab, text past its record's last column, wider by more than blanks than the one width the
// file's other lines share: its fields stand right of their columns, an editor's tabs expanded (Desfeita).
QList<fw::encoding::Candidate> LinhasDaSecao::candidatas(QByteArrayView bytes) const
{
    using fw::encoding::Reading;
    const fw::encoding::Layout disposicao{campos_->inicios};
    QList<fw::encoding::Candidate> lista = fw::encoding::candidates(bytes, disposicao);
    for (fw::encoding::Candidate& c : lista) {
        if (c.reading == Reading::Bend || !c.text.contains(u'\t')) continue;
        for (const QString& outra : disposicoes(c.text, campos_->inicios)) {
            // (its tabs expanded, a word a field's width cut stands at the field's end: so is it clean)
            const fw::encoding::Mess m = fw::encoding::measure(outra, disposicao);
            c.mess.points = std::min(c.mess.points, m.points);
            c.mess.beyond = std::min(c.mess.beyond, m.beyond);
        }
    }
    return lista;
}

ComoLer LinhasDaSecao::comoLerNoArquivo(QByteArrayView bytes, const std::function<const IndiciosDoArquivo&()>& arquivo,
                                        bool emUtf8, bool ultimaSemFim) const
{
    using C = ComoLer::Codificacao;
    using T = ComoLer::Tabulacao;
    using fw::encoding::Reading;
    using V = fw::encoding::Verdict::Kind;
    ComoLer como;
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; });
    // the line's readings, decoded once: its Windows-1252 and UTF-8 (accents composed) texts are theirs
    QList<fw::encoding::Candidate> leituras;
    if (ascii) como.comoWin1252 = QString::fromLatin1(bytes);
    else leituras = candidatas(bytes);
    for (const auto& c : std::as_const(leituras)) {
        if (c.reading == Reading::Windows1252) como.comoWin1252 = c.text;
        if (c.reading == Reading::Utf8) como.comoUtf8 = c.text;
    }
    const bool utf8 = !como.comoUtf8.isEmpty();
    const qsizetype indefinido = como.comoWin1252.isEmpty() ? fw::win1252::firstUndefined(bytes) : -1;
    if (indefinido >= 0) como.colunaIndefinida = indefinido + 1;
    como.leituraDoArquivo = emUtf8 ? Reading::Utf8 : Reading::Windows1252;
    const auto colunasDe = [&](QStringView leitura) {
        Colunas c;
        LinhasDaSecao aParte = *this;
        try {
            aParte.registros(leitura);
            c.registros = true;
        } catch (const fw::Error&) {
        }
        c.cheios = cheios(campos_->numericos, leitura);
        const int fim = fimDoRegistro(leitura);
        const std::optional<int> alem = arquivo().alemDoRegistro;
        if (alem && fim > 0) {
            // shorter with its padding kept, or longer by more than blanks: a character came or went
            const qsizetype inteira = fim + *alem;
            c.largura = !(leitura.size() < inteira && leitura.endsWith(u' ')) &&
                        !(leitura.size() > inteira && semEnchimento(leitura, int(inteira)) > inteira);
        }
        c.inteira = fim > 0 && (leitura.size() == fim || (alem && leitura.size() == fim + *alem));
        if (c.inteira) c.textos = comecamNaColuna(campos_->textos, leitura);
        c.dentro = fim <= 0 || semEnchimento(leitura, fim) <= fim;
        return c;
    };

    if (!ascii) {
        bool pelasColunas = false;  // the columns keep the readings left, whatever their mess
        if (utf8 && indefinido < 0) {
            // the texts beginning at their columns weighed in both readings, and believed only of one as wide as a
            // record where either is: a reading as wide as a record by chance, or texts of the other one that begin
            // at their columns by chance, are no sign
            const auto ambas = [&](QStringView comoWin1252, QStringView comoUtf8) {
                std::pair<Colunas, Colunas> c{colunasDe(comoWin1252), colunasDe(comoUtf8)};
                auto& [w, u] = c;
                if (w.inteira || u.inteira) {
                    w.textos = comecamNaColuna(campos_->textos, comoWin1252);
                    u.textos = comecamNaColuna(campos_->textos, comoUtf8);
                    if (w.textos > u.textos && !w.inteira) w.textos = u.textos;
                    if (u.textos > w.textos && !u.inteira) u.textos = w.textos;
                } else if (emUtf8) {
                    // in a file whose bytes are UTF-8 throughout, texts at their columns of a line trimmed confirm
                    // its UTF-8 reading
                    u.textos = comecamNaColuna(campos_->textos, comoUtf8);
                    w.textos = std::min(u.textos, comecamNaColuna(campos_->textos, comoWin1252));
                }
                return c;
            };
            const auto [w, u] = ambas(como.comoWin1252, como.comoUtf8);
            bool colunasUtf8 = u.mostramMaisQue(w), colunasWin1252 = w.mostramMaisQue(u);
            if (como.comoWin1252.contains(u'\t')) {
                // the tabs taken for blanks as well, all of them or only an editor's: the columns prove an encoding
                // only where every way shows it
                const auto [we, ue] = ambas(tabulacoesExpandidas(como.comoWin1252), tabulacoesExpandidas(como.comoUtf8));
                qsizetype primeira = -1;
                const QString weDoEditor = tabulacoesDoEditorExpandidas(como.comoWin1252, primeira),
                              ueDoEditor = tabulacoesDoEditorExpandidas(como.comoUtf8, primeira);
                const auto [wd, ud] = ambas(weDoEditor, ueDoEditor);
                colunasUtf8 = colunasUtf8 && ue.mostramMaisQue(we) && ud.mostramMaisQue(wd);
                colunasWin1252 = colunasWin1252 && we.mostramMaisQue(ue) && wd.mostramMaisQue(ud);
            }
            // The columns keep the readings they show (the single-byte readings have the same columns), save where
            // they prove nothing (the table above): a cut last line, a messy reading against the file's
            const auto mostrada = [&](const fw::encoding::Candidate& c) { return colunasUtf8 == (c.reading == Reading::Utf8); };
            if (colunasUtf8 || colunasWin1252) {
                // the width of a last line a copy stopped in, short of its record, is where it stopped: no proof
                const auto curta = [&](QStringView leitura) {
                    const int fim = fimDoRegistro(leitura);
                    return fim > 0 && leitura.size() < fim;
                };
                if (ultimaSemFim && colunasUtf8 != (como.leituraDoArquivo == Reading::Utf8) && curta(como.comoWin1252) &&
                    curta(como.comoUtf8)) {
                    como.codificacao = C::Cortada;
                    como.comoLida = como.leituraDoArquivo == Reading::Utf8 ? como.comoUtf8 : como.comoWin1252;
                    return como;
                }
                const fw::encoding::Candidate *mantida = nullptr, *tirada = nullptr;
                for (const auto& c : leituras) {
                    const fw::encoding::Candidate*& k = mostrada(c) ? mantida : tirada;
                    if (!k || c.mess.points < k->mess.points) k = &c;
                }
                const int margem = fw::encoding::defaultWeights().margin;
                // (the file's reading as its bytes give it and as its lines measure it: where the two differ, a
                // file of UTF-8 bytes whose lines read as Windows-1252, the columns keeping either one decide)
                const auto daLeituraDoArquivo = [&](Reading r) {
                    return fw::encoding::family(r) == como.leituraDoArquivo || fw::encoding::family(r) == arquivo().leitura;
                };
                if (mantida && tirada && mantida->mess.points >= margem && tirada->mess.points - mantida->mess.points < margem &&
                    !daLeituraDoArquivo(mantida->reading)) {
                    como.codificacao = C::Indecisa;
                    como.leitura = tirada->reading;
                    como.comoLida = tirada->text;
                    como.outra = mantida->reading;
                    como.comoOutra = mantida->text;
                    return como;
                }
                leituras.removeIf([&](const fw::encoding::Candidate& c) { return !mostrada(c); });
                pelasColunas = true;
            }
        }
        fw::encoding::Verdict v = fw::encoding::hold(leituras, como.leituraDoArquivo);
        // the file's lines are asked where the line's own signs leave it to them: it departs from the reading its
        // file's bytes give, or another reading stores it otherwise within the margin
        const bool aoArquivo = v.kind != V::Read || std::any_of(leituras.begin(), leituras.end(), [&](const auto& c) {
            return c.text != v.text && c.mess.points - v.mess.points < fw::encoding::defaultWeights().margin;
        });
        if (aoArquivo) {
            const IndiciosDoArquivo& doArquivo = arquivo();
            como.leituraDoArquivo = doArquivo.leitura;
            v = fw::encoding::hold(leituras, como.leituraDoArquivo, doArquivo.rival);
        }
        como.leitura = v.reading;
        como.outra = v.other;
        como.comoOutra = v.otherText;
        const auto leitura = [&](Reading r) -> const fw::encoding::Candidate* {
            for (const auto& c : leituras)
                if (c.reading == r) return &c;
            return nullptr;
        };
        if (v.kind == V::Undecided) {
            como.codificacao = C::Indecisa;
            como.comoLida = v.text;
        } else if (v.kind == V::Unclean && !pelasColunas) {
            // bytes neither Windows-1252 nor UTF-8 holds are told as such; else what the least messy reading shows
            como.codificacao = !leitura(Reading::Windows1252) && !leitura(Reading::Utf8) ? C::Nenhuma : C::SemLeitura;
            como.comoLida = v.text;
            como.colunaDoSimbolo = v.mess.at + 1;
            como.sinal = v.mess.first;
        } else if (fw::encoding::dos(v.reading)) {
            // a DOS code page is told, never stored: the file is to be saved in Windows-1252
            const auto* w = leitura(Reading::Windows1252);
            como.codificacao = !w && !leitura(Reading::Utf8) ? C::Nenhuma : C::OutraPagina;
            como.comoCp850 = v.text;
            como.paginaDoDos = v.reading;
            como.destoa = true;
            if (w && w->mess.first != fw::encoding::Kind::None) {
                como.colunaDoSimbolo = w->mess.at + 1;
                como.sinal = w->mess.first;
            } else if (w) {
                qsizetype i = 0;
                while (i < w->text.size() && i < v.text.size() && w->text[i] == v.text[i]) ++i;
                como.colunaDoSimbolo = i + 1;
            }
        } else {
            como.destoa = v.kind == V::Departs;
            como.codificacao = fw::encoding::family(v.reading) == Reading::Utf8 ? C::Utf8 : C::Windows1252;
            como.comoLida = v.text;
        }
    }
    if (como.comoLida.isEmpty()) como.comoLida = emUtf8 && !ascii ? como.comoUtf8 : como.comoWin1252;
    const bool comoAsOutras = !como.destoa && (ascii || (como.codificacao == C::Utf8 && emUtf8) ||
                                               (como.codificacao == C::Windows1252 && !emUtf8));
    if (!comoAsOutras) return como;

    const QString& lida = como.comoLida;
    const int fim = fimDoRegistro(lida), livre = textoLivreFinal();
    qsizetype tab = lida.indexOf(u'\t');
    // past the record's end a tab pads it; in the free text the line ends with it moves no field
    if (tab < 0 || (fim > 0 && tab + 1 > fim) || (livre > 0 && tab + 1 >= livre)) {
        if (tab < 0 && fim > 0 && semEnchimento(lida, fim) > fim) {
            QMap<int, int> outras = arquivo().larguras;
            if (auto estas = outras.find(int(lida.size())); estas != outras.end() && --*estas == 0) outras.erase(estas);
            if (outras.size() == 1 && outras.firstKey() < lida.size() && semEnchimento(lida, outras.firstKey()) > outras.firstKey()) {
                como.tabulacao = T::Desfeita;
                como.larguraDasOutras = outras.firstKey();
            }
        }
        return como;
    }
    const QString expandida = tabulacoesExpandidas(lida);
    if (expandida.size() == lida.size()) return como;  // each tab one column wide: no field moves
    como.colunaDaTabulacao = tab + 1;
    const Colunas comTab = colunasDe(lida), semTab = colunasDe(expandida);
    qsizetype doEditor = -1;
    const QString soDoEditor = tabulacoesDoEditorExpandidas(lida, doEditor);
    // (tabs that each take one column move nothing: no reading of them is told apart)
    if (doEditor >= 0 && soDoEditor != expandida && soDoEditor.size() != lida.size()) {
        const Colunas doEditorExpandidas = colunasDe(soDoEditor);
        if (doEditorExpandidas.mostramMaisQue(comTab)) {
            como.tabulacao = T::NoLugarDeBrancos;
            como.colunaDaTabulacao = doEditor + 1;
            return como;
        }
        // a tab after a blank or a tab before the record's end is surely an editor's, and the tabs taken for
        // characters cannot be the reading; else the editor's tabs expanded showing as much as all the tabs taken for
        // characters, nothing tells the two apart, unless only the latter make the line a whole record's width
        bool doEditorCerta = false;
        for (qsizetype i = 1; i < lida.size() && (fim <= 0 || i < fim) && !doEditorCerta; ++i)
            doEditorCerta = lida[i] == u'\t' && (lida[i - 1] == u' ' || lida[i - 1] == u'\t');
        if (doEditorCerta ||
            (!comTab.mostramMaisQue(doEditorExpandidas) && !(comTab.inteira && !doEditorExpandidas.inteira))) {
            como.tabulacao = T::Indecisa;
            return como;
        }
    }
    como.tabulacao = comTab.mostramMaisQue(semTab)                           ? T::Caractere
                     : semTab.mostramMaisQue(comTab)                         ? T::NoLugarDeBrancos
                     : umCaractereDeNumero(lida, tab, campos_->numericos, secao_) ? T::Caractere
                     : comTab.inteira && !semTab.inteira && tabulacaoNaPalavra(lida, tab) ? T::Caractere
                                                                              : T::Indecisa;
    return como;
}

ComoLer LinhasDaSecao::comoLer(QByteArrayView bytes, const IndiciosDoArquivo& arquivo, bool emUtf8, bool ultimaSemFim) const
{
    return comoLerNoArquivo(bytes, [&]() -> const IndiciosDoArquivo& { return arquivo; }, emUtf8, ultimaSemFim);
}

QString LinhasDaSecao::campoNaColuna(int coluna) const
{
    for (const QList<Campo>* campos : {&campos_->numericos, &campos_->textos})
        for (const Campo& c : *campos)
            if (coluna >= c.de && coluna <= c.ate) return c.rotulo();
    return {};
}

int LinhasDaSecao::textoLivreFinal() const
{
    return secao_ == SecaoEspecial::Logradouros ? tablog::Bairro.de : 0;
}

int LinhasDaSecao::fimDoRegistro(QStringView linha) const
{
    if (const int ultima = ultimaColuna(secao_); ultima > 0) return ultima;
    using namespace debito;
    std::optional<qint64> blocos;
    try {
        blocos = lido(inteiro, linha, Blocos);
    } catch (const fw::Error&) {
    }
    if (!blocos) return 0;
    if (*blocos <= 0) return Blocos.ate;
    // (the ITBI file's blocks are the other debt files' blocks: their instalment is written, though not read)
    return int(kBloco * (*blocos - 1) + Parcela.ate);
}

QList<QVariantList> LinhasDaSecao::le(QStringView linha)
{
    using S = SecaoEspecial;
    switch (secao_) {
    case S::Logradouros:
        // A street line is numbered by nothing: a blank one is no street and no damage.
        if (emBranco(linha)) {
            pulo_ = kLinhaEmBranco;
            return {};
        }
        break;
    case S::ContribuintesTomadores:
    case S::ContribuintesPrestadores:
    case S::Notas:
    case S::ContribuintesTLF:
    case S::InscricaoTLF:
        // Section 8 skips the lines section 7 skips and is numbered as its taxpayers, so an inscription points to
        // the taxpayer of its own line. (A blank line of one blank cuts no field.)
        if (emBranco(linha) || semContribuinte(linha)) {
            pulo_ = kSemContribuinte;
            return {};
        }
        // A line without a property code (blank, or left off the line's end) gives no inscription; its number is
        // used up all the same.
        if (secao_ == S::InscricaoTLF && emBranco(decide(linha, cadcom::Imovel))) {
            pulo_ = QStringLiteral("inscrição sem código do imóvel (colunas %1-%2)").arg(cadcom::Imovel.de).arg(cadcom::Imovel.ate);
            ++numerados_;
            return {};
        }
        break;
    case S::ContribuintesImoveis:
        // An empty line holds no owner; its number is used up all the same, so that the owners stay paired with
        // the properties section 3 writes from the same lines.
        if (emBranco(linha)) {
            pulo_ = kLinhaEmBranco;
            ++numerados_;
            return {};
        }
        break;
    case S::Imoveis:
        // a blank line is told as the owners' section tells it
        if (emBranco(linha)) {
            pulo_ = kLinhaEmBranco;
            ++numerados_;
            return {};
        }
        if (emBranco(decide(linha, cadimo::Codigo))) {
            pulo_ = QStringLiteral("linha sem código do imóvel (colunas %1-%2)").arg(cadimo::Codigo.de).arg(cadimo::Codigo.ate);
            ++numerados_;  // the owner's number is used up all the same
            return {};
        }
        break;
    case S::BaixaIPTU:
    case S::BaixaTLF:
    case S::BaixaITBI: {
        // A blank line between payments is no payment and no damage; one cut after some characters is damage.
        if (emBranco(linha)) {
            pulo_ = kLinhaEmBranco;
            return {};
        }
        // Only a kind that is there, two digits, and names another tribute skips a payment: a line cut before it,
        // or a kind that is no two digits, is no payment of another tribute but a damaged one.
        exigePreenchido(linha, arqdia::Tipo);
        const QString tipo = lido(tipoTributo, linha, arqdia::Tipo);
        const bool tomado = secao_ == S::BaixaIPTU ? tipo == u"01" || tipo == u"02"
                                                   : tipo == QStringView(secao_ == S::BaixaTLF ? u"07" : u"08");
        if (!tomado) {
            pulo_ = QStringLiteral("pagamento de outro tributo (colunas %1-%2)").arg(arqdia::Tipo.de).arg(arqdia::Tipo.ate);
            return {};
        }
        break;
    }
    default: break;
    }
    exigeCampos(linha, secao_);
    switch (secao_) {
    case S::Logradouros: return logradouro(linha);
    case S::ContribuintesImoveis: return contribuinteImovel(linha, numera());
    case S::Imoveis: return imovel(linha, numera());
    case S::ContribuintesTomadores:
    case S::ContribuintesPrestadores: return contribuinteNota(linha, numera(), secao_ == S::ContribuintesPrestadores);
    case S::Notas: return nota(linha, numera());
    case S::ContribuintesTLF: return contribuinteTLF(linha, numera());
    case S::InscricaoTLF: return inscricao(linha, numera());
    case S::TLF:
    case S::ITBI:
    case S::IPTU: return debitos(linha);
    case S::BaixaIPTU:
    case S::BaixaTLF: return baixa(linha);
    case S::BaixaITBI: return baixaITBI(linha);
    }
    return {};
}

QList<QVariantList> LinhasDaSecao::logradouro(QStringView linha) const
{
    using namespace tablog;
    return {{lido(inteiroOuZero, linha, Chave), comoTexto(Nome.em(linha)), comoTexto(Bairro.em(linha))}};
}

QList<QVariantList> LinhasDaSecao::contribuinteImovel(QStringView linha, int numero) const
{
    using namespace cadimo;
    return {{iniciais_.imoveis + numero, pessoa(Pessoa.em(linha) == u"1"), lido(cpf, linha, Cpf),
             lido(cnpj, linha, Cnpj), comoTexto(Dono.em(linha))}};
}

QList<QVariantList> LinhasDaSecao::imovel(QStringView linha, int numero) const
{
    using namespace cadimo;
    const fw::Money venal = lido(valorExigido, linha, Venal).timesRounded(kFatorVenal, 2, Rounding::HalfAwayFromZero);
    const fw::Decimal aliquota(1);
    const fw::Money iptu = core::IPTUPelaAliquota(venal, aliquota);
    const fw::Money limpeza = iptu.timesRounded(kFatorLimpeza, 2, Rounding::HalfAwayFromZero);
    const fw::Money taxas = kTaxaExpediente + limpeza;
    const fw::Money zero;
    return {{imovelLido(linha, Codigo), iniciais_.imoveis + numero, lido(inteiroOuZero, linha, Logradouro),
             comoTexto(Numero.em(linha)), comoTexto(Endereco.em(linha)), comoTexto(NumeroEndereco.em(linha)),
             comoTexto(Bairro.em(linha)), lido(cep, linha, Cep), comoTexto(Cidade.em(linha)), comoTexto(UF.em(linha)),
             "EC01", "TP02", "TT01", "TS02", tipoImovel(Tipo.em(linha)), usoImovel(Uso.em(linha)), valor(zero),
             valor(zero), kNao, kNao, valor(zero), valor(zero), valor(venal), valor(aliquota), valor(iptu), valor(zero),
             valor(zero), valor(iptu), valor(kTaxaExpediente), valor(limpeza), valor(zero), valor(taxas),
             valor(iptu + taxas)}};
}

QList<QVariantList> LinhasDaSecao::contribuinteNota(QStringView linha, int numero, bool prestador) const
{
    using namespace cadfis;
    const int d = prestador ? kPrestador : 0;
    const bool fisica = Pessoa.adiante(d).em(linha) == u"1";
    return {{(prestador ? iniciais_.prestadores : iniciais_.tomadores) + numero, comoTexto(Nome.adiante(d).em(linha)),
             pessoa(fisica), fisica ? QVariant(lido(cpf, linha, Cpf.adiante(d))) : QVariant(),
             fisica ? QVariant() : QVariant(lido(cnpj, linha, Cnpj.adiante(d))), comoTexto(Endereco.adiante(d).em(linha)),
             comoTexto(Cidade.adiante(d).em(linha)), comoTexto(UF.adiante(d).em(linha))}};
}

QList<QVariantList> LinhasDaSecao::nota(QStringView linha, int numero) const
{
    using namespace cadfis;
    const fw::Money total = lido(valorExigido, linha, Total);
    const fw::Decimal aliquota = lido(valorOuZero, linha, Aliquota);
    const fw::Decimal quantidade(lido(inteiroOuZero, linha, Quantidade));
    const fw::Money unitario = lido(valorOuZero, linha, Unitario), subtotal = lido(valorOuZero, linha, Subtotal);
    const fw::Money imposto = core::TruncaDuasCasas(total * aliquota / fw::Decimal(100));
    const QDate emissao = data(Emissao.rotulo(), Emissao.em(linha));
    QString descricao;
    for (int k = 0; k < kDescricoes; ++k) descricao += Descricao.adiante(kEntreDescricoes * k).em(linha);
    const fw::Money zero;
    return {{chaveLida(linha, Nota), valorData(emissao), iniciais_.prestadores + numero, iniciais_.tomadores + numero,
             valor(quantidade), descricao, valor(unitario), valor(subtotal),
             QString::number(emissao.isValid() ? emissao.year() : 1899), kNao, kNao,
             valor(total), valor(zero), valor(zero), valor(zero), valor(zero), valor(zero), valor(zero), valor(aliquota),
             valor(imposto), valor(imposto)}};
}

QList<QVariantList> LinhasDaSecao::contribuinteTLF(QStringView linha, int numero) const
{
    using namespace cadcom;
    const bool fisica = Pessoa.em(linha) == u"1";
    return {{iniciais_.tlf + numero, comoTexto(Nome.em(linha)), pessoa(fisica),
             fisica ? QVariant(lido(cpf, linha, Cpf)) : QVariant(), fisica ? QVariant() : QVariant(lido(cnpj, linha, Cnpj))}};
}

QList<QVariantList> LinhasDaSecao::inscricao(QStringView linha, int numero)
{
    using namespace cadcom;
    return {{chaveLida(linha, Inscricao), iniciais_.tlf + numero, imovelLido(linha, Imovel), kNao}};
}

QList<QVariantList> LinhasDaSecao::debitos(QStringView linha)
{
    using namespace debito;
    const auto blocos = lido(inteiro, linha, Blocos);
    if (!blocos) throw fw::Error(QStringLiteral("%1: \"%2\" não é um número.").arg(Blocos.rotulo(), Blocos.em(linha)));
    if (*blocos <= 0) {
        pulo_ = QStringLiteral("devedor sem parcelas (colunas %1-%2)").arg(Blocos.de).arg(Blocos.ate);
        return {};
    }
    const bool itbi = secao_ == SecaoEspecial::ITBI, iptu = secao_ == SecaoEspecial::IPTU;
    // The last block may end short of its 85 columns, after its last field filled (the line trimmed), but must
    // begin on the line.
    const qsizetype necessarias = kCabecalho + kBloco * qsizetype(*blocos);
    if (linha.size() <= necessarias - kBloco)
        throw fw::Error(QStringLiteral("a linha tem %1 colunas; %2 parcelas pedem %3.")
                            .arg(linha.size()).arg(*blocos).arg(necessarias));
    for (int j = 0; j < *blocos; ++j) exigeBloco(linha, kBloco * j, secao_);
    const fw::Money zero;
    QList<QVariantList> linhas;
    for (int j = 0; j < *blocos; ++j) {
        const int o = kBloco * j;
        const fw::Money valorBloco = lido(valorExigido, linha, Valor.adiante(o));
        const fw::Money pago = iptu ? zero : lido(valorOuZero, linha, Pago.adiante(o));
        const QVariant numeroParcela = itbi ? QVariant() : lido(parcela, linha, Parcela.adiante(o));
        const QVariant anoBloco = lido(ano, linha, Ano.adiante(o));
        QVariantList registro;
        if (secao_ == SecaoEspecial::TLF) registro << chaveLida(linha, Inscricao) << numeroParcela << anoBloco;
        else if (itbi) registro << chaveLida(linha, Itbi) << anoBloco << imovelLido(linha, Imovel);
        else registro << imovelLido(linha, Imovel) << numeroParcela << anoBloco;
        registro << valorData(vencimentoDe(linha, Vencimento.adiante(o)))
                 << valorData(pagamentoDe(linha, Pagamento.adiante(o)))
                 << valor(zero) << valor(zero) << valor(zero) << valor(zero) << valor(valorBloco) << valor(valorBloco)
                 << valor(pago);
        if (iptu) registro << valor(valorBloco) << valor(zero) << valor(zero) << valor(zero);
        linhas << registro;
    }
    return linhas;
}

QList<QVariantList> LinhasDaSecao::baixa(QStringView linha) const
{
    using namespace arqdia;
    const bool iptu = secao_ == SecaoEspecial::BaixaIPTU;
    const fw::Money total = lido(valorExigido, linha, Total);
    const fw::Money multa = lido(valorExigido, linha, Multa);
    const QDate pagamento = pagamentoDe(linha, Data, Ordem::AnoMesDia);
    const fw::Money zero;
    QVariantList registro{iptu ? QVariant(imovelLido(linha, Imovel)) : chaveLida(linha, Inscricao),
                          lido(parcela, linha, Parcela), lido(ano, linha, Ano), valor(total - multa), valor(total),
                          valorData(pagamento), pagamento.isValid() ? pagamento : kSemData, valor(zero)};
    if (iptu) registro << valor(zero) << valor(zero);
    registro << valor(multa) << valor(zero) << valor(zero) << valor(total);
    if (iptu) registro << valor(total) << valor(zero);
    return {registro};
}

QList<QVariantList> LinhasDaSecao::baixaITBI(QStringView linha) const
{
    using namespace arqdia;
    return {{chaveLida(linha, Itbi), lido(ano, linha, Ano), valor(lido(valorExigido, linha, Total)),
             valorData(pagamentoDe(linha, Data, Ordem::AnoMesDia))}};
}

}  // namespace imports
