// The readers of the older system's fixed-width files, tried on files generated as real registers are and written as
// real writers leave them, each imported by the import's window into a real database: every field is stored as the
// register holds it, or the import is refused with nothing stored and a true message that names the file and the line;
// a register written whole in Windows-1252 or in UTF-8 is always read. Each failing file the generator finds, at its
// smallest, is a row of the table at the end.
//
// A CI run tries each property on the fixed seed below; RC_PARAMS in the environment replaces it (README, "Legacy
// imports").
#include "imports/ImportacaoEspecial.h"
#include "imports/testing/ArquivoGerado.h"
#include "imports/testing/ImportacaoFixture.h"
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <optional>
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

namespace {

using imports::SecaoEspecial;
using S = SecaoEspecial;
using namespace imports::testing;
using Tipo = Esperado::Tipo;
using imports::testing::ImportacaoFixture;

const bool kParametros = [] {
    if (!qEnvironmentVariableIsSet("RC_PARAMS")) qputenv("RC_PARAMS", "seed=143 max_success=400");
    return true;
}();

// ---- the registers

// Every accent of Portuguese in capitals (in small letters by the case drawn), a lone "À", the letters of immigrants'
// names, the ordinals ("1º ANDAR", "Nº", "Sª") and the degree sign.
const QStringList kPalavras{
    "RUA", "DA", "DE", "JOSÉ", "SÃO", "JOÃO", "CONCEIÇÃO", "MARIA", "AVENIDA", "PRAÇA", "ANTÔNIO", "ÁGUA", "BRANCA",
    "ÀS", "FLORES", "ÂNGELO", "INÊS", "LUÍS", "VITÓRIA", "CAMÕES", "ARAÚJO", "LINGÜIÇA", "DOS", "PAULO", "ALENCAR",
    "GONÇALVES", "ÍNDIO", "ÓRFÃOS", "MÃE", "CÔNEGO", "ESPERANÇA", "IRMÃ", "DULCE", "FARMÁCIA", "CÉU", "ITAÚ",
    "JARDIM", "VILA", "CENTRO", "LOJA", "1º", "2ª", "3°", "Nº", "123", "S/N", "KM", "FÁTIMA", "GOIÂNIA", "ÚRSULA",
    "1º ANDAR", "Sª", "NOSSA", "APARECIDA", "ENTREGAR", "À", "PORTARIA", "GOIÁS", "PARANÁ", "MUÑOZ", "MÜLLER", "SØRENSEN"};
// A lot's field on a DOS program's form, its box line typed in it.
const QStringList kCaixas{"QD 3─LT 4", "BL 2─AP 101", "│"};
const QStringList kUF{"GO", "SP", "MG", "BA", "DF"};
const imports::NumerosIniciais kIniciais;  // the taxpayers' starting numbers the import's window offers

int escolha(int quantas)
{
    return *rc::gen::inRange(0, quantas);
}

// Mostly the first: what shrinks to nothing unusual.
bool asVezes(std::size_t emCada = 4)
{
    return *rc::gen::weightedElement<int>({{emCada - 1, 0}, {1, 1}}) == 1;
}

QString digitos(int largura)
{
    qint64 limite = 1;
    for (int i = 0; i < largura && i < 18; ++i) limite *= 10;
    return QString::number(*rc::gen::inRange<qint64>(0, limite)).rightJustified(largura, u'0');
}

QDate dia()
{
    return QDate(*rc::gen::inRange(2000, 2021), *rc::gen::inRange(1, 13), *rc::gen::inRange(1, 29));
}

// A text as the files hold one; what the register did to it is told on its line.
class Textos {
public:
    bool tabs = false;    // a tab typed in a text in place of a blank
    bool tortas = false;  // an old register's bend: a name once read from UTF-8 as Windows-1252, then put in capitals
    std::optional<Codificacao> so;  // the code page every text is written in, when one is: only what it holds
    bool caixas = false;            // the box lines of a DOS program's forms

    QString texto(LinhaGerada& l, int largura, int minimo = 0)
    {
        const int palavras = *rc::gen::inRange(minimo, 6);
        QString t;
        qsizetype torta = -1;   // where the first bend begins
        qsizetype colada = -1;  // where a word of small letters typed right after a bend begins
        bool antesTorcida = false;
        for (int k = 0; k < palavras; ++k) {
            QString entre = k > 0 ? separador() : QString();
            bool torcida = false;
            const QString p = palavra(torcida);
            // typed without its blank only where the two words still read as a register's ("RuaJOSÉ", not "RuaÁGUA")
            if (k > 0 && entre.isEmpty() && !torcida && !antesTorcida && !limpo(QString(t + p))) entre = QStringLiteral(" ");
            t += entre;
            const qsizetype inicio = t.size();
            t += p;
            if (antesTorcida && entre.isEmpty() && t[inicio].isLower() && colada < 0) colada = inicio;
            antesTorcida = torcida;
            if (torcida && torta < 0)
                torta = inicio + std::distance(t.cbegin() + inicio, std::find_if(t.cbegin() + inicio, t.cend(), [](QChar c) { return c.unicode() >= 0x80; }));
        }
        t = gerado::semBrancosNoFim(t.left(largura));  // what the field holds of it
        l.tortaColada = l.tortaColada || (colada >= 0 && colada < t.size());
        // a word cut to one small accent after capitals ("PAULOú", "RUAà") is, byte for byte, an old register's bend
        // ("JOSé"): no reader can take it for UTF-8 text, so the register holds the word without it
        while (t.size() > 1 && t.back().unicode() >= 0x80 && t.back().isLower() && t[t.size() - 2].isUpper())
            t = gerado::semBrancosNoFim(t.chopped(1));
        // nor, cut at its field's end, a quote that opens nothing or a no-break space before the blanks
        if (torta < 0 || torta >= t.size())
            while (!t.isEmpty() && !limpo(t)) t = gerado::semBrancosNoFim(t.chopped(1));
        // a field a line needs holds a word still (a line of the invoices begun by two blanks is skipped on purpose)
        if (t.isEmpty() && minimo > 0) t = QStringLiteral("RUA").left(largura);
        l.tabNoCampo = l.tabNoCampo || t.contains(u'\t');
        l.torta = l.torta || (torta >= 0 && torta < t.size());
        return t;
    }

private:
    // What the texts' code page holds of the text, or a blank.
    QString seCabe(const QString& t, const QString& senao = QStringLiteral(" ")) const
    {
        return !so || gerado::cabeEm(t, *so) ? t : senao;
    }
    QString palavra(bool& torcida)
    {
        if (caixas && asVezes(12)) return kCaixas[escolha(int(kCaixas.size()))];
        QString p = kPalavras[escolha(int(kPalavras.size()))];
        for (int vez = 0; vez < 8 && seCabe(p) != p; ++vez) p = kPalavras[escolha(int(kPalavras.size()))];
        p = seCabe(p, QStringLiteral("RUA"));
        switch (escolha(3)) {
        case 0: break;
        case 1: p = p.left(1) + p.mid(1).toLower(); break;
        case 2: p = p.toLower(); break;
        }
        // a bend of a small letter: read as UTF-8, it is a small letter among capitals ("JOSé"), as no writer writes
        if (tortas && asVezes(2) && p[0].unicode() < 0x80) {
            QString torta = p.left(1) + p.mid(1).toLower();
            const bool letraMinuscula = std::any_of(torta.begin(), torta.end(), [](QChar c) { return c.unicode() >= 0x80 && c.isLower(); });
            if (const std::optional<QString> lida = deCodigo(torta.toUtf8(), "CP1252"); letraMinuscula && lida) {
                torta = *lida;
                for (QChar& c : torta)
                    if (c >= u'a' && c <= u'z') c = c.toUpper();  // as the old programs did: ASCII letters only
                torcida = true;
                return torta;
            }
        }
        // a word in quotes, as a word processor curls them
        if (asVezes(12)) p = seCabe(asVezes(3) ? QStringLiteral("‘%1’").arg(p) : QStringLiteral("“%1”").arg(p), p);
        return p;
    }
    QString separador()
    {
        switch (*rc::gen::weightedElement<int>({{8, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 5}, {tabs ? 2u : 0u, 4}, {caixas ? 1u : 0u, 6}})) {
        case 1: return seCabe(QStringLiteral("\u00a0"));
        case 2: return {};  // typed without its blank
        case 3: return seCabe(QStringLiteral(" – "));
        case 4: return QStringLiteral("\t");
        case 5: return seCabe(QStringLiteral(" — "));
        case 6: return QStringLiteral(" │ ");
        }
        return QStringLiteral(" ");
    }
};

// The kinds of file the special import reads.
enum class Especie { Logradouros, Imoveis, Comercios, Notas, DebitosIPTU, Pagamentos, DebitosTLF, DebitosITBI, PagamentosTLF };
constexpr int kEspecies = 9;

bool deDebitos(Especie e)
{
    return e == Especie::DebitosIPTU || e == Especie::DebitosTLF || e == Especie::DebitosITBI;
}

QString chaveImovel(const QString& codigo)
{
    return QStringLiteral("0.000.000.0000.") + codigo;
}

// A due or emission date as files write one, and what it is: a day, none, or one written as a spreadsheet exports
// it, which a reading may also refuse naming its field.
struct DataEscrita {
    QString texto;
    QDate data;
    bool duvidosa = false;
};
DataEscrita dataEscrita()
{
    const QDate d = dia();
    switch (*rc::gen::weightedElement<int>({{6, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 4}})) {
    case 1: return {QString(8, u' '), {}};
    case 2: return {QStringLiteral("  /  /  "), {}};
    case 3: return {QStringLiteral("00000000"), {}};
    case 4: {
        const QString separador = QStringList{"-", "/", "."}[escolha(3)];
        return {d.toString(QStringLiteral("dd%1MM%1yy").arg(separador)), d, true};
    }
    }
    return {d.toString(QStringLiteral("ddMMyyyy")), d};
}

class Gerador {
public:
    Textos textos;

    ArquivoGerado arquivo(Especie especie, int quantas)
    {
        ArquivoGerado a;
        switch (especie) {
        case Especie::Logradouros: a.nome = "TABLOG_QZ.TXT", a.secoes = {S::Logradouros}, a.largura = 100; break;
        case Especie::Imoveis: a.nome = "CADIMO_QZ.TXT", a.secoes = {S::ContribuintesImoveis, S::Imoveis}, a.largura = 520; break;
        case Especie::Comercios: a.nome = "CADCOM_QZ.TXT", a.secoes = {S::ContribuintesTLF, S::InscricaoTLF}, a.largura = 300; break;
        case Especie::Notas:
            a.nome = "CADFIS_QZ.TXT", a.secoes = {S::ContribuintesTomadores, S::ContribuintesPrestadores, S::Notas};
            a.largura = 1260;
            break;
        case Especie::DebitosIPTU: a.nome = "DEBITON_QZ_IPTU.TXT", a.secoes = {S::IPTU}, a.largura = 13 + 85 * 3; break;
        case Especie::Pagamentos: a.nome = "ARQDIA_QZ.TXT", a.secoes = {S::BaixaIPTU}, a.largura = 80; break;
        case Especie::DebitosTLF: a.nome = "DEBITO_QZ_TLF.TXT", a.secoes = {S::TLF}, a.largura = 13 + 85 * 3; break;
        case Especie::DebitosITBI: a.nome = "DEBITOI_QZ_ITBI.TXT", a.secoes = {S::ITBI}, a.largura = 13 + 85 * 3; break;
        case Especie::PagamentosTLF: a.nome = "ARQDIA_QZ.TXT", a.secoes = {S::BaixaTLF}, a.largura = 80; break;
        }
        for (int i = 1; i <= quantas; ++i) {
            LinhaGerada l;
            LinhaFixa f;
            const qsizetype antes = a.esperadas.size();
            // a line whose fields, side by side, make no register's text ("“FLORES”GO") is drawn again
            for (int vez = 0; vez == 0 || (vez < 10 && !l.torta && !limpo(l.registro)); ++vez) {
                l = LinhaGerada();
                f = LinhaFixa();
                a.esperadas.resize(antes);
                linha(especie, a, l, f, i);
                l.registro = f.ate(l.fim);
            }
            a.linhas << l;
        }
        return a;
    }

private:
    // One line of the kind: its fields at their columns, and the rows the sections must write from it.
    void linha(Especie especie, ArquivoGerado& a, LinhaGerada& l, LinhaFixa& f, int i)
    {
        switch (especie) {
        case Especie::Logradouros: logradouro(a, l, f, i); break;
        case Especie::Imoveis: imovel(a, l, f, i); break;
        case Especie::Comercios: comercio(a, l, f, i); break;
        case Especie::Notas: nota(a, l, f, i); break;
        case Especie::DebitosIPTU: debito(a, l, f, i, S::IPTU); break;
        case Especie::Pagamentos: pagamento(a, l, f, i, S::BaixaIPTU); break;
        case Especie::DebitosTLF: debito(a, l, f, i, S::TLF); break;
        case Especie::DebitosITBI: debito(a, l, f, i, S::ITBI); break;
        case Especie::PagamentosTLF: pagamento(a, l, f, i, S::BaixaTLF); break;
        }
    }

    QString texto(LinhaGerada& l, LinhaFixa& f, int coluna, int largura, int minimo = 0)
    {
        const QString t = textos.texto(l, largura, minimo);
        f.em(coluna, t);
        l.textos << std::pair{coluna, largura};
        return t;
    }
    // A person's CPF or a company's CNPJ at their columns: the person kind and the expected digits.
    void documento(LinhaFixa& f, LinhaEsperada& e, int pessoa, int cnpj, int cpf)
    {
        const bool fisica = asVezes(2);
        f.em(pessoa, fisica ? "1" : "2");
        const QString numero = digitos(fisica ? 11 : 14);
        f.em(fisica ? cpf : cnpj, numero);
        e.campos << Esperado{fisica ? "CPF" : "CNPJ", Tipo::Digitos, numero} << Esperado{"TIPO", Tipo::Texto, fisica ? "F" : "J"};
    }

    void logradouro(ArquivoGerado& a, LinhaGerada& l, LinhaFixa& f, int i)
    {
        l.fim = 71;
        f.em(1, QString::number(i).rightJustified(8, asVezes() ? u' ' : u'0'));
        const QString nome = texto(l, f, 9, 30), bairro = texto(l, f, 42, 30);
        a.esperadas << LinhaEsperada{S::Logradouros, i,
                                     {{"I_IDLOGRADOURO", Tipo::Inteiro, i}, {"LOGRADOURO", Tipo::Texto, nome},
                                      {"BAIRRO", Tipo::Texto, bairro}}};
    }

    void imovel(ArquivoGerado& a, LinhaGerada& l, LinhaFixa& f, int i)
    {
        l.fim = 513;
        LinhaEsperada dono{S::ContribuintesImoveis, i, {{"I_IDCONTRIBUINTE", Tipo::Inteiro, kIniciais.imoveis + i}}},
            imovel{S::Imoveis, i, {}};
        dono.campos << Esperado{"CONTRIBUINTE", Tipo::Texto, texto(l, f, 13, 30)};
        texto(l, f, 43, 50);  // a column the import does not read
        documento(f, dono, 97, 306, 321);
        const int uso = 1 + escolha(5);
        f.em(130, QStringLiteral("0%1").arg(uso));
        imovel.campos << Esperado{"TIPO", Tipo::Texto,
                                  QStringList{"01 - RESIDENCIAL", "02 - COMERCIAL", "03 - INDUSTRIAL", "04 - SERVIÇOS",
                                              "05 - OUTRAS ATIVIDADES"}[uso - 1]};
        const QString codigo = QString::number(i).rightJustified(4, u'0'), logradouro = digitos(8), cep = digitos(8);
        const QString numero = asVezes() ? QStringLiteral("S/N") : QString::number(1 + escolha(9999));
        f.em(142, numero).em(180, logradouro).em(285, cep).em(362, codigo).em(457, digitos(8));
        imovel.campos << Esperado{"IDIMOVEL", Tipo::Texto, chaveImovel(codigo)}
                      << Esperado{"I_IDLOGRADOURO", Tipo::Inteiro, logradouro.toLongLong()}
                      << Esperado{"NUMERO", Tipo::Texto, numero}
                      << Esperado{"CORRESPONDENCIA_ENDERECO", Tipo::Texto, texto(l, f, 189, 33)}
                      << Esperado{"CORRESPONDENCIA_NUMERO", Tipo::Texto, texto(l, f, 223, 5)}
                      << Esperado{"CORRESPONDENCIA_BAIRRO", Tipo::Texto, texto(l, f, 240, 20)}
                      << Esperado{"CORRESPONDENCIA_CIDADE", Tipo::Texto, texto(l, f, 261, 20)}
                      << Esperado{"CORRESPONDENCIA_CEP", Tipo::Digitos, cep};
        const QString uf = kUF[escolha(int(kUF.size()))];
        f.em(282, uf);
        imovel.campos << Esperado{"CORRESPONDENCIA_UF", Tipo::Texto, uf};
        const int tipo = escolha(3);
        f.em(512, QStringList{"01", "02", "  "}[tipo]);  // a blank kind lets an editor trim the line there
        imovel.campos << Esperado{"IDTIPOIMOVEL", Tipo::Texto, QStringList{"E000", "A000", "T000"}[tipo]};
        a.esperadas << dono << imovel;
    }

    void comercio(ArquivoGerado& a, LinhaGerada& l, LinhaFixa& f, int i)
    {
        l.fim = 281;
        LinhaEsperada contribuinte{S::ContribuintesTLF, i, {{"I_IDCONTRIBUINTE", Tipo::Inteiro, kIniciais.tlf + i}}},
            inscricao{S::InscricaoTLF, i, {{"I_IDCONTRIBUINTE", Tipo::Inteiro, kIniciais.tlf + i}}};
        f.em(1, QString::number(10 + escolha(90)));
        texto(l, f, 4, 80);  // a column the import does not read
        documento(f, contribuinte, 89, 92, 95);
        const QString numero = QString::number(i).rightJustified(6, u'0'), imovel = digitos(4);
        f.em(160, numero).em(278, imovel);
        contribuinte.campos << Esperado{"CONTRIBUINTE", Tipo::Texto, texto(l, f, 174, 100)};
        inscricao.campos << Esperado{"IDINSCRICAO", Tipo::Texto, numero} << Esperado{"IDIMOVEL", Tipo::Texto, chaveImovel(imovel)};
        a.esperadas << contribuinte << inscricao;
    }

    void nota(ArquivoGerado& a, LinhaGerada& l, LinhaFixa& f, int i)
    {
        l.fim = 1244;
        for (const auto& [secao, d] : {std::pair{S::ContribuintesTomadores, 0}, std::pair{S::ContribuintesPrestadores, 181}}) {
            const int chave = (d ? kIniciais.prestadores : kIniciais.tomadores) + i;
            LinhaEsperada parte{secao, i, {{"I_IDCONTRIBUINTE", Tipo::Inteiro, chave}}};
            parte.campos << Esperado{"CONTRIBUINTE", Tipo::Texto, texto(l, f, 1 + d, 40, 1)}
                         << Esperado{"ENDERECO", Tipo::Texto, texto(l, f, 41 + d, 60)}
                         << Esperado{"CIDADE", Tipo::Texto, texto(l, f, 101 + d, 20)};
            const QString uf = kUF[escolha(int(kUF.size()))];
            f.em(121 + d, uf);
            parte.campos << Esperado{"UF", Tipo::Texto, uf};
            documento(f, parte, 137 + d, 123 + d, 126 + d);
            a.esperadas << parte;
        }
        const QString numero = QString::number(i).rightJustified(6, u'0'), total = digitos(10), quantidade = digitos(6),
                      subtotal = digitos(10);
        const DataEscrita emissao = dataEscrita();
        if (emissao.duvidosa) l.duvidosos << "D_EMISSAO";
        f.em(176, numero).em(375, emissao.texto).em(421, quantidade).em(464, total).em(474, subtotal).em(1241, digitos(4));
        LinhaEsperada nota{S::Notas, i, {}};
        nota.campos << Esperado{"IDNOTA", Tipo::Texto, numero} << Esperado{"D_EMISSAO", Tipo::Data, emissao.data}
                    << Esperado{"DESCRICAO1", Tipo::Texto, texto(l, f, 431, 33)}
                    << Esperado{"N_TOTALNOTA", Tipo::Dinheiro, QVariant::fromValue(fw::Decimal::fromCents(total.toLongLong()))}
                    << Esperado{"N_VUNITARIO1", Tipo::Dinheiro, QVariant::fromValue(fw::Decimal::fromCents(total.toLongLong()))}
                    << Esperado{"N_VSUBTOTAL1", Tipo::Dinheiro, QVariant::fromValue(fw::Decimal::fromCents(subtotal.toLongLong()))}
                    << Esperado{"N_QUANTIDADE1", Tipo::Dinheiro, QVariant::fromValue(fw::Decimal::fromCents(quantidade.toLongLong() * 100))};
        a.esperadas << nota;
    }

    // A debtor's line: its key, then blocks of 85 columns, one a charge. A TLF debt is keyed by its inscription and
    // instalment, an ITBI one by its number and year (so its blocks are of different years, the property's code the
    // number's last four digits), an IPTU one by its property and instalment; TLF and ITBI store what was paid.
    void debito(ArquivoGerado& a, LinhaGerada& l, LinhaFixa& f, int i, S secao)
    {
        const int blocos = 1 + escolha(3);
        l.fim = 85 * (blocos - 1) + 95;
        const QString codigo = QString::number(i).rightJustified(4, u'0'), chave = "00" + codigo;
        f.em(3, chave).em(9, QString::number(blocos).rightJustified(5, u'0'));
        const int primeiroAno = *rc::gen::inRange(2000, 2021 - blocos);
        for (int j = 0; j < blocos; ++j) {
            const int o = 85 * j;
            const DataEscrita vencimento = dataEscrita();
            if (vencimento.duvidosa) l.duvidosos << "D_VENCIMENTO";
            const QString valor = digitos(10), pago = digitos(10),
                          ano = QString::number(secao == S::ITBI ? primeiroAno + j : *rc::gen::inRange(2000, 2021)),
                          parcela = QString::number(j + 1).rightJustified(2, u'0');
            const QDate pagamento = asVezes(2) ? dia() : QDate();
            f.em(14 + o, vencimento.texto).em(22 + o, valor).em(32 + o, ano)
                .em(59 + o, pagamento.isValid() ? pagamento.toString(QStringLiteral("ddMMyyyy")) : QStringLiteral("00000000"))
                .em(67 + o, pago).em(94 + o, parcela);
            LinhaEsperada e{secao, i, {}};
            switch (secao) {
            case S::TLF: e.campos << Esperado{"IDINSCRICAO", Tipo::Texto, chave} << Esperado{"PARCELA", Tipo::Texto, parcela}; break;
            case S::ITBI: e.campos << Esperado{"IDITBI", Tipo::Texto, chave} << Esperado{"IDIMOVEL", Tipo::Texto, chaveImovel(codigo)}; break;
            default: e.campos << Esperado{"IDIMOVEL", Tipo::Texto, chaveImovel(codigo)} << Esperado{"PARCELA", Tipo::Texto, parcela}; break;
            }
            e.campos << Esperado{"ANO", Tipo::Texto, ano} << Esperado{"D_VENCIMENTO", Tipo::Data, vencimento.data}
                     << Esperado{"D_PAGAMENTO", Tipo::Data, pagamento}
                     << Esperado{"N_VALOR", Tipo::Dinheiro, QVariant::fromValue(fw::Decimal::fromCents(valor.toLongLong()))};
            if (secao != S::IPTU)
                e.campos << Esperado{"N_PAGAMENTO", Tipo::Dinheiro, QVariant::fromValue(fw::Decimal::fromCents(pago.toLongLong()))};
            a.esperadas << e;
        }
    }

    // A payment of the day's file, of an IPTU charge (kind 01 or 02, its property's code) or of a TLF one (kind 07,
    // its inscription); a charge the table lacks arrives as a paid row.
    void pagamento(ArquivoGerado& a, LinhaGerada& l, LinhaFixa& f, int i, S secao)
    {
        l.fim = 46;
        const QDate data = dia();
        const QString codigo = QString::number(i).rightJustified(4, u'0'), ano = QString::number(*rc::gen::inRange(2000, 2021)),
                      parcela = digitos(2), total = digitos(9);
        const bool iptu = secao == S::BaixaIPTU;
        QString multa = digitos(3);
        if (multa.toLongLong() > total.toLongLong()) multa = QStringLiteral("000");  // a fine within what was paid
        f.em(1, data.toString(QStringLiteral("yyyyMMdd"))).em(9, iptu ? QStringList{"01", "02"}[escolha(2)] : QStringLiteral("07"))
            .em(11, ano).em(17, parcela).em(21, "00" + codigo).em(27, "0" + total).em(37, QString(iptu ? "0000000000" : "0000000" + multa));
        const fw::Decimal pago = fw::Decimal::fromCents(total.toLongLong()),
                          deMulta = fw::Decimal::fromCents(iptu ? 0 : multa.toLongLong());
        LinhaEsperada e{secao, i, {}};
        if (iptu) e.campos << Esperado{"IDIMOVEL", Tipo::Texto, chaveImovel(codigo)};
        else e.campos << Esperado{"IDINSCRICAO", Tipo::Texto, "00" + codigo}
                      << Esperado{"N_VALOR", Tipo::Dinheiro, QVariant::fromValue(pago - deMulta)};
        e.campos << Esperado{"PARCELA", Tipo::Texto, parcela} << Esperado{"ANO", Tipo::Texto, ano}
                 << Esperado{"D_PAGAMENTO", Tipo::Data, data} << Esperado{"N_PAGAMENTO", Tipo::Dinheiro, QVariant::fromValue(pago)}
                 << Esperado{"N_MULTA", Tipo::Dinheiro, QVariant::fromValue(deMulta)};
        a.esperadas << e;
    }
};

// ---- the writings

// What a family of writings does to the lines of a register.
enum class Familia {
    Windows1252,       // the whole file in Windows-1252
    Utf8,              // the whole file in UTF-8, with or without its byte-order mark
    OutraCodificacao,  // a line saved again in another encoding, or the file in code page 850
    Torta,             // an old register's bends, written as they stand
    Tabulacoes,        // an editor's tabs for blanks at stops of 8, tabs a text holds
    Nul,               // NUL bytes in place of blanks
};

// Blank lines between some records, empty or of blanks, as an editor leaves them. The owners of the property register
// are numbered by their line, the blank ones counted.
void entreLinhasEmBranco(ArquivoGerado& a)
{
    QList<LinhaGerada> linhas;
    for (qsizetype i = 0; i < a.linhas.size(); ++i) {
        if (i > 0 && asVezes(3)) {
            LinhaGerada branca;
            branca.branca = true;
            branca.registro = QString(escolha(2) ? 0 : 1 + escolha(40), u' ');
            branca.forma = Forma::Inteira;
            linhas << branca;
        }
        linhas << a.linhas[i];
    }
    a.linhas = linhas;
    QList<int> fisica;  // of each record, its line in the file
    for (qsizetype i = 0; i < a.linhas.size(); ++i)
        if (!a.linhas[i].branca) fisica << int(i + 1);
    for (LinhaEsperada& e : a.esperadas) {
        e.linha = fisica.value(e.linha - 1, e.linha);
        if (e.secao == S::ContribuintesImoveis || e.secao == S::Imoveis)
            for (Esperado& campo : e.campos)
                if (campo.coluna == u"I_IDCONTRIBUINTE") campo.valor = kIniciais.imoveis + e.linha;
    }
}

// The copy of the file stopped inside its last line: at some byte, or, of a UTF-8 line, inside a character.
void corta(ArquivoGerado& a)
{
    LinhaGerada& l = a.linhas.last();
    if (l.branca) return;
    const QByteArray b = gerado::bytesEscritos(a, l);
    if (b.size() < 2) return;
    QList<int> dentro;  // where a cut falls inside a character of several bytes
    if (l.codificacao == Codificacao::Utf8)
        for (int k = 1; k < b.size(); ++k)
            if ((static_cast<unsigned char>(b[k]) & 0xC0) == 0x80) dentro << k;
    l.cortadaEm = !dentro.isEmpty() && asVezes(2) ? dentro[escolha(int(dentro.size()))] : 1 + escolha(int(b.size()) - 1);
    l.corteNoCaractere = l.codificacao == Codificacao::Utf8 && (static_cast<unsigned char>(b[l.cortadaEm]) & 0xC0) == 0x80;
}

// The code pages a line is saved again in, or a whole file written in, besides Windows-1252 and UTF-8.
const QList<Codificacao> kOutras{Codificacao::Cp850, Codificacao::Cp860, Codificacao::Cp437, Codificacao::MacRoman};

bool doDos(Codificacao c)
{
    return c == Codificacao::Cp850 || c == Codificacao::Cp860 || c == Codificacao::Cp437;
}

ArquivoGerado gera(Familia familia)
{
    Gerador g;
    g.textos.tabs = familia == Familia::Tabulacoes;
    g.textos.tortas = familia == Familia::Torta;
    // a file written whole by a DOS program or a Mac's, its texts only what its code page holds
    const std::optional<Codificacao> todoEm =
        familia == Familia::OutraCodificacao && asVezes(3) ? std::optional(kOutras[escolha(int(kOutras.size()))]) : std::nullopt;
    g.textos.so = todoEm;
    g.textos.caixas = todoEm && doDos(*todoEm);
    const Especie especie = static_cast<Especie>(escolha(kEspecies));
    // mostly a few lines, at times as many as a small register holds
    ArquivoGerado a = g.arquivo(especie, asVezes(10) ? 50 + escolha(151) : 1 + escolha(5));
    const Codificacao doArquivo = familia == Familia::Utf8 || (familia != Familia::Windows1252 && asVezes(3))
                                      ? Codificacao::Utf8
                                      : Codificacao::Windows1252;
    a.marca = doArquivo == Codificacao::Utf8 && asVezes(2);
    const bool deUmMac = doArquivo == Codificacao::Utf8 && asVezes(4);  // its accents decomposed
    a.quebra = QList<QByteArray>{"\r\n", "\n", "\r"}[escolha(3)];
    a.quebraNoFim = !asVezes();
    a.ctrlZ = asVezes();
    const Forma forma = static_cast<Forma>(escolha(3));
    // what a writing does to a line, told only where it changed something (a line without blanks gets no tab)
    const auto faz = [&a](LinhaGerada& l, bool LinhaGerada::*escrita) {
        const QString antes = gerado::escrita(a, l);
        l.*escrita = true;
        l.*escrita = gerado::escrita(a, l) != antes;
    };
    for (LinhaGerada& l : a.linhas) {
        l.forma = asVezes(5) ? static_cast<Forma>(escolha(3)) : forma;
        l.codificacao = doArquivo;
        if (familia == Familia::OutraCodificacao && (todoEm || asVezes(3))) {
            const QList<Codificacao> outras =
                QList<Codificacao>{doArquivo == Codificacao::Utf8 ? Codificacao::Windows1252 : Codificacao::Utf8} + kOutras;
            const Codificacao outra = todoEm ? *todoEm : outras[escolha(int(outras.size()))];
            // a code page wherever the line's characters are in it, as its programs wrote it
            if (gerado::ascii(gerado::escrita(a, l)) || !gerado::cabeEm(gerado::escrita(a, l), outra)) continue;
            l.codificacao = outra;
            l.regravada = !todoEm;
        }
        l.decomposta = deUmMac && l.codificacao == Codificacao::Utf8;
        if (familia == Familia::Tabulacoes && asVezes(2)) faz(l, &LinhaGerada::tabsDoEditor);
        if (familia == Familia::Nul && asVezes(2)) faz(l, &LinhaGerada::nul);
    }
    if (asVezes(6) && !deDebitos(especie)) entreLinhasEmBranco(a);
    if (asVezes(8)) corta(a);
    return a;
}

// ---- the reading

// What an import of the file stored, section by section in the order they run, or why it refused the file.
struct Leitura {
    std::optional<QString> recusa;
    QList<std::pair<SecaoEspecial, QList<QVariantList>>> linhas;  // by the order of the register's rows
    QMap<QString, qsizetype> linhasNaTabela;                        // how many rows each table the file's sections write holds
    QStringList faltas;  // what the tables hold against a refusal, or a row read that they lack
};

// How the invariant fails for the file; empty when it holds.
QStringList violacoes(const ArquivoGerado& a, const Leitura& l)
{
    if (l.recusa) {
        if (!l.faltas.isEmpty()) return l.faltas;
        const QString falsa = gerado::falsidade(a, *l.recusa);
        if (!falsa.isEmpty()) return {QStringLiteral("recusado sem verdade (%1): %2").arg(falsa, *l.recusa)};
        if (!gerado::sempreLido(a)) return {};
        for (const LinhaGerada& linha : a.linhas)
            for (const QString& campo : linha.duvidosos)
                if (l.recusa->contains(campo)) return {};
        return {QStringLiteral("recusado, gravado inteiro numa codificação: %1").arg(*l.recusa)};
    }
    QStringList erros;
    // the rows of a line the copy cut short cannot be known: a cut text is stored as far as it goes
    const auto cortada = [&](int linha) { return a.linhas.value(linha - 1).cortadaEm >= 0; };
    for (const QString& falta : l.faltas)
        if (!falta.contains(QStringLiteral("lida, mas não está na tabela")) ||
            !std::any_of(a.linhas.begin(), a.linhas.end(), [](const LinhaGerada& k) { return k.cortadaEm >= 0; }))
            erros << falta;
    for (const auto& [secao, linhas] : l.linhas) {
        const QStringList colunas = imports::declaracao(secao).colunas;
        QList<LinhaEsperada> esperadas;
        for (const LinhaEsperada& e : a.esperadas)
            if (e.secao == secao) esperadas << e;
        for (qsizetype i = 0; i < qMin(esperadas.size(), linhas.size()); ++i) {
            if (cortada(esperadas[i].linha)) continue;
            const LinhaGerada& linha = a.linhas[esperadas[i].linha - 1];
            for (const Esperado& campo : esperadas[i].campos)
                if (const QString d = gerado::diferenca(campo, linhas[i].value(colunas.indexOf(campo.coluna)),
                                                        campo.tipo == Tipo::Texto ? gerado::outrasLeituras(a, linha, campo.valor.toString())
                                                                                  : QStringList());
                    !d.isEmpty())
                    erros << QStringLiteral("gravado torto: %1, linha %2: %3").arg(imports::declaracao(secao).legenda).arg(esperadas[i].linha).arg(d);
        }
    }
    // no row the register does not hold
    const bool corte = std::any_of(a.linhas.begin(), a.linhas.end(), [](const LinhaGerada& k) { return k.cortadaEm >= 0; });
    for (auto t = l.linhasNaTabela.cbegin(); t != l.linhasNaTabela.cend(); ++t) {
        qsizetype esperadas = 0;
        for (const LinhaEsperada& e : a.esperadas) esperadas += imports::declaracao(e.secao).tabela == t.key();
        if (t.value() > esperadas || (!corte && t.value() != esperadas))
            erros << QStringLiteral("a tabela %1 tem %2 linha(s), o registro %3").arg(t.key()).arg(t.value()).arg(esperadas);
    }
    return erros;
}

// The file as a reader of this test's failures reads it: each line with what happened to it, and its bytes.
QString descreve(const ArquivoGerado& a)
{
    const auto mostra = [](const QString& t) {
        QString s = t;
        return s.replace(QChar(0), "\\0").replace(u'\t', "\\t").replace(QChar(0xA0), "\\u00a0");
    };
    const auto bytesEmC = [](const QByteArray& b) {
        QString s;
        for (const char c : b) {
            const auto u = static_cast<unsigned char>(c);
            if (u >= 0x20 && u < 0x7F && c != '"' && c != '\\') s += QChar(c);
            else s += QStringLiteral("\\x%1\"\"").arg(u, 2, 16, QChar(u'0'));
        }
        return s;
    };
    const QStringList codificacoes{"Windows-1252", "UTF-8", "850", "860", "437", "Mac"}, formas{"inteira", "preenchida", "aparada"};
    QStringList arquivo{a.nome, QStringLiteral("quebra \"%1\"").arg(bytesEmC(a.quebra))};
    if (!a.quebraNoFim) arquivo << QStringLiteral("sem quebra no fim");
    if (a.ctrlZ) arquivo << QStringLiteral("Ctrl-Z no fim");
    if (a.marca) arquivo << QStringLiteral("com a marca UTF-8");
    QString d = arquivo.join(QStringLiteral(", ")) + QStringLiteral(":\n");
    for (qsizetype i = 0; i < a.linhas.size(); ++i) {
        const LinhaGerada& l = a.linhas[i];
        QStringList como{codificacoes[int(l.codificacao)], formas[int(l.forma)]};
        if (l.decomposta) como << "decomposta";
        if (l.regravada) como << "regravada";
        if (l.tabsDoEditor) como << "tabulações do editor";
        if (l.nul) como << "NUL";
        if (l.tabNoCampo) como << "tabulação no campo";
        if (l.torta) como << "torta";
        if (l.branca) como << "em branco";
        if (l.cortadaEm >= 0) como << QStringLiteral("cortada no byte %1%2").arg(l.cortadaEm).arg(l.corteNoCaractere ? ", no meio de um caractere" : "");
        d += QStringLiteral("  linha %1 (%2): \"%3\"\n").arg(i + 1).arg(como.join(", "), mostra(gerado::semBrancosNoFim(l.registro)));
    }
    return d + QStringLiteral("  bytes: \"%1\"").arg(bytesEmC(gerado::bytes(a)));
}

}  // namespace

// How RapidCheck shows a file it found failing: each line with what happened to it, and its bytes.
namespace imports::testing {
void showValue(const ArquivoGerado& a, std::ostream& os)
{
    os << descreve(a).toStdString();
}
}  // namespace imports::testing

namespace {

// A file of the family, as one value: a failing one is shown and shrunk whole.
rc::Gen<ArquivoGerado> arquivos(Familia familia)
{
    return rc::gen::exec([familia] { return gera(familia); });
}

// ---- through the window into the database

// Each file imported by the import's window into a real database, as a clerk runs it: what the tables hold afterwards
// is compared with the register. One database serves every file of a property; each file's tables are emptied first.
// A file the generator found failing, at its smallest.
struct CasoAchado {
    const char* caso;
    QList<S> secoes;
    QByteArray bytes;
    QString consulta;  // what the import stored, when it reads the file
    QString gravado;   // the register's value
    int linha = 0;     // the line a refusal names, with `nomeia`; 0 when the file must be read
    const char* nomeia = "";
    const char* naoDiz = nullptr;  // what a refusal must not say: it is untrue of the file
};

class LeituraGerada : public ImportacaoFixture {
protected:
    void SetUp() override
    {
        ImportacaoFixture::SetUp();
        QDir(lado.path()).mkpath(QStringLiteral("a"));
    }

    // The rows of the tables the file's sections write: a refusal changes none.
    QString retrato(const ArquivoGerado& a)
    {
        QStringList contagens;
        for (const S secao : a.secoes) contagens << QString::number(count(imports::declaracao(secao).tabela));
        return contagens.join(u'|');
    }

    Leitura importa(const ArquivoGerado& a)
    {
        QFile f(lado.filePath(QStringLiteral("a/") + a.nome));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(gerado::bytes(a));
        f.close();
        for (const S secao : a.secoes) {
            // (a TLF charge points to its inscription: the charges go before the inscriptions)
            if (secao == S::InscricaoTLF) exec(QStringLiteral("DELETE FROM TLF"));
            exec(QStringLiteral("DELETE FROM %1").arg(imports::declaracao(secao).tabela));
        }
        // the TLF charges are of inscriptions the register holds, as the inscriptions' file brought them in before
        for (const LinhaEsperada& e : a.esperadas)
            if (e.secao == S::TLF || e.secao == S::BaixaTLF)
                exec(QStringLiteral("UPDATE OR INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES (:I) MATCHING (IDINSCRICAO)"),
                     {{QStringLiteral("I"), e.campos.first().valor}});
        const QString antes = retrato(a);
        TFrm_ImportacaoEspecial form;
        for (const S secao : a.secoes) form.caixa(secao)->setChecked(true);
        messages.clear();
        messages.answer(true);
        ImportacaoFixture::importa(form, QStringLiteral("manut"));
        f.remove();
        Leitura l;
        const QString fim = messages.last();
        if (!fim.startsWith(QStringLiteral("Importação concluida!"))) {
            l.recusa = fim;
            if (const QString depois = retrato(a); depois != antes)
                l.faltas << QStringLiteral("recusado, mas as tabelas mudaram (%1 linhas antes, %2 depois): %3").arg(antes, depois, fim);
            return l;
        }
        for (const S secao : a.secoes) {
            l.linhas << std::pair{secao, gravadas(a, secao, l.faltas)};
            l.linhasNaTabela[imports::declaracao(secao).tabela] = count(imports::declaracao(secao).tabela);
        }
        return l;
    }

    // The row of each line of the register in the section's table, looked up by its key; empty when it is not there.
    QList<QVariantList> gravadas(const ArquivoGerado& a, S secao, QStringList& faltas)
    {
        const imports::DeclaracaoSecao& d = imports::declaracao(secao);
        QList<QVariantList> linhas;
        for (const LinhaEsperada& e : a.esperadas) {
            if (e.secao != secao) continue;
            QStringList colunas, chave;
            QSqlQuery q(dm.KDConnection->database());
            for (const Esperado& campo : e.campos) {
                colunas << (campo.tipo == Tipo::Dinheiro ? QStringLiteral("CAST(%1 AS VARCHAR(30))").arg(campo.coluna) : campo.coluna);
                if (d.colunas.indexOf(campo.coluna) < d.chaves) chave << QStringLiteral("%1 = :%1").arg(campo.coluna);
            }
            q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(colunas.join(", "), d.tabela, chave.join(" AND ")));
            for (const Esperado& campo : e.campos)
                if (d.colunas.indexOf(campo.coluna) < d.chaves) q.bindValue(u':' + campo.coluna, campo.valor);
            QVariantList valores(d.colunas.size());
            if (q.exec() && q.next())
                for (qsizetype i = 0; i < e.campos.size(); ++i) valores[d.colunas.indexOf(e.campos[i].coluna)] = q.value(int(i));
            else
                faltas << QStringLiteral("%1, linha %2: lida, mas não está na tabela").arg(d.legenda).arg(e.linha);
            linhas << valores;
        }
        return linhas;
    }

    // A file the generator found, imported: read as the register holds it, or refused naming its line, with nothing
    // stored and nothing untrue said.
    void confere(const CasoAchado& c)
    {
        const imports::DeclaracaoSecao& d = imports::declaracao(c.secoes.first());
        QFile f(lado.filePath(QStringLiteral("a/") + d.arquivo));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        for (const S secao : c.secoes) exec(QStringLiteral("DELETE FROM %1").arg(imports::declaracao(secao).tabela));
        TFrm_ImportacaoEspecial form;
        for (const S secao : c.secoes) form.caixa(secao)->setChecked(true);
        messages.clear();
        messages.answer(true);
        ImportacaoFixture::importa(form, QStringLiteral("manut"));
        const QString fim = messages.last();
        if (fim.startsWith(QStringLiteral("Importação concluida!"))) {
            EXPECT_EQ(scalar(c.consulta).toString().toStdString(), c.gravado.toStdString()) << c.caso;
        } else if (c.linha == 0) {
            ADD_FAILURE() << c.caso << ", refused: " << fim.toStdString();
        } else {
            for (const QString& parte : {QStringLiteral("%1, linha %2").arg(d.arquivo).arg(c.linha), QString::fromUtf8(c.nomeia)})
                EXPECT_TRUE(fim.contains(parte)) << c.caso << ": " << fim.toStdString();
            if (c.naoDiz) EXPECT_FALSE(fim.contains(QString::fromUtf8(c.naoDiz))) << c.caso << ": " << fim.toStdString();
            for (const S secao : c.secoes) EXPECT_EQ(count(imports::declaracao(secao).tabela), 0) << c.caso;
        }
        f.remove();
}

    // Files of the family, as many as RC_PARAMS asks, each imported and held to the invariant.
    void propriedade(Familia familia)
    {
        rc::detail::checkGTest([this, familia] {
            const ArquivoGerado a = *arquivos(familia);
            const QStringList erros = violacoes(a, importa(a));
            if (!erros.isEmpty()) RC_FAIL(erros.join("\n").toStdString());
        });
    }
};

TEST_F(LeituraGerada, ARegisterWrittenWholeInWindows1252IsAlwaysRead) { propriedade(Familia::Windows1252); }
TEST_F(LeituraGerada, ARegisterWrittenWholeInUtf8IsAlwaysRead) { propriedade(Familia::Utf8); }
TEST_F(LeituraGerada, ALineSavedInAnotherEncodingIsReadAsWrittenOrRefusedNamingIt) { propriedade(Familia::OutraCodificacao); }
TEST_F(LeituraGerada, AnOldRegistersBendIsStoredAsWrittenOrRefusedNamingItsLine) { propriedade(Familia::Torta); }
TEST_F(LeituraGerada, TabsOfAnEditorOrOfATextAreReadAsWrittenOrRefusedNamingTheLine) { propriedade(Familia::Tabulacoes); }
TEST_F(LeituraGerada, NulPaddingIsReadAsBlanksOrRefusedNamingTheLine) { propriedade(Familia::Nul); }

// The files the properties above found failing, each at its smallest: read as the register holds them, or refused
// naming their line, with nothing stored and nothing untrue said.
TEST_F(LeituraGerada, TheFilesTheGeneratorFoundAreReadAsWrittenOrRefusedNamingTheirLine)
{
    const auto rua = [](const QString& nome, const QString& bairro, int chave = 1) -> QString {
        return LinhaFixa().em(1, QString::number(chave).rightJustified(8, u'0')).em(9, nome).em(42, bairro).ate(71);
    };
    const auto linhas = [](const QList<QByteArray>& l) { return l.join("\r\n") + "\r\n"; };
    const QString nota = LinhaFixa().em(1, "JOSE DA SILVA").em(121, "GO").em(123, "12345678000199").em(137, "2").em(176, "000001")
                             .em(182, "PRESTADOR").em(302, "GO").em(304, "98765432000199").em(318, "2").em(375, "10-03-14")
                             .em(421, "000001").em(431, "SERVICO").em(464, "0000015000").em(474, "0000015000").em(1241, "0300");
    const QString debito = LinhaFixa().em(3, "000123").em(9, "00001").em(14, "10/03/14").em(22, "0000010000").em(32, "2014")
                               .em(59, "00000000").em(67, "0000000000").em(94, "01");
    QByteArray nulNoNome = fw::win1252::encode(rua("RUA DAS FLORES", "CENTRO"));
    nulNoNome.replace(22, 16, QByteArray(16, '\0'));
    const QString ruaComTab = rua("RUA\tDAS FLORES", "CENTRO");
    const QString tabsDoEditor =
        gerado::comTabsDoEditor(LinhaFixa().em(1, "       1").em(9, QStringLiteral("JOSÉ")).em(42, QStringLiteral("RUA RUA\tCONCEIÇÃO\tRUA")).ate(71));
    const QString tabsDepoisDoNome = gerado::comTabsDoEditor(
        LinhaFixa().em(1, "       2").em(9, QStringLiteral("RUA\tESPERANÇA AVENIDA")).em(42, QStringLiteral("RUA CONCEIÇÃO\u00a0RUA CONCEIÇÃO")).ate(71));
    const QString imovelComTabs = gerado::comTabsDoEditor(
        LinhaFixa().em(13, QStringLiteral("JOSÉ RUARUA")).em(43, QStringLiteral("CONCEIÇÃO\tCONCEIÇÃO")).em(97, "2").em(130, "01")
            .em(142, "1").em(180, "00000000").em(189, "RUA RUA").em(223, "RUA R").em(261, QStringLiteral("RUA\u00a0RUA")).em(282, "GO")
            .em(285, "00000000").em(306, "00000000000000").em(362, "0001").em(457, "00000000").em(512, "01"));
    QString notaDaFarmacia = nota;
    notaDaFarmacia.replace(110, 10, QStringLiteral("Farmácia à"));  // its city's last letter at column 120, the state's at 121
    const QString ruaEmBrancoTabsDoEditor =
        gerado::comTabsDoEditor(LinhaFixa().em(1, "00000001").em(42, QStringLiteral("RUAJOSÉ\tRUA RUA GONÇALVES")).ate(110));
    const QString ruaComTabsTabsDoEditor = gerado::semBrancosNoFim(
        gerado::comTabsDoEditor(LinhaFixa().em(1, "00000001").em(9, QStringLiteral("RUA\tRUA JOSÉ\tRUA")).em(42, QStringLiteral("RUA\u00a0JOSÉ GONÇALVES JOSÉ")).ate(71)));
    const QString bairroComTabsTabsDoEditor =
        gerado::comTabsDoEditor(LinhaFixa().em(1, "00000003").em(9, "RUA").em(42, QStringLiteral("RUA RUA\tRUA\tLINGÜIÇA")).ate(110));
    QString notaDaFarmaciaPrestadora = nota;
    notaDaFarmaciaPrestadora.replace(281, 20, QStringLiteral("FarmáciaVITÓRIA 1º á"));  // the provider's city, its state at 302
    QString notaDeConceicao = notaDaFarmaciaPrestadora;
    notaDeConceicao.replace(100, 16, QStringLiteral("DA RUA CONCEIÇÃO"));  // the taker's city, an editor's tab after it
    QString notaDeConceicaoComTabs = notaDeConceicao;
    notaDeConceicaoComTabs.replace(181, 25, QStringLiteral("CONCEIÇÃO\tRUA DA\tFarmácia"));  // the provider's name holds tabs
    const QString notaComTabsAchada =
        LinhaFixa().em(1, "RUA RUA").em(41, "RUA RUA RUA").em(101, QStringLiteral("DA RUA CONCEIÇÃO")).em(121, "GO").em(126, "000000000001")
            .em(176, QStringLiteral("000001CONCEIÇÃO\tRUA DA\tFarmácia")).em(222, "RUA RUA RUA RUA")
            .em(282, QStringLiteral("FarmáciaVITÓRIA 1º áGO")).em(307, "000000000001").em(375, "01012000").em(421, "000000")
            .em(464, "00000000000000000000").em(1241, "0000");
    const QString donoCortado = LinhaFixa().em(13, QStringLiteral("CONCEIÇÃO FARMÁCIA BRANCA PRAÇ")).em(43, QStringLiteral("ESPERANÇA"))
                                    .em(97, "2").em(130, "01").em(142, "1").em(180, "00000000").em(282, "GO").em(285, "00000000")
                                    .em(306, "00000000000000").em(362, "0002").em(457, "00000000").em(512, "01");
    const QString cidadeComTabs = LinhaFixa().em(13, "RUA RUA RUA").em(43, "RUA\tRUA RUA\tRUA").em(97, "2").em(130, "01").em(142, "1")
                                      .em(180, "00000000").em(189, "RUA RUA RUA").em(223, "RUA\tR").em(261, QStringLiteral("JOSÉ\tINÊS – AVENIDA\t"))
                                      .em(282, "GO").em(285, "00000000").em(306, "00000000000000").em(362, "0001")
                                      .em(457, "00000000").em(512, "01").ate(520);
    const QString consultaRua = QStringLiteral("SELECT TRIM(LOGRADOURO) || '/' || TRIM(BAIRRO) FROM LOGRADOUROS WHERE I_IDLOGRADOURO = %1");
    const CasoAchado casos[] = {
        {"an emission date written with hyphens", {S::Notas}, linhas({fw::win1252::encode(nota)}),
         "SELECT D_EMISSAO FROM NOTAAVULSA WHERE IDNOTA = '000001'", "2014-03-10", 1, "D_EMISSAO"},
        {"a due date written with slashes", {S::IPTU}, linhas({fw::win1252::encode(debito)}),
         "SELECT D_VENCIMENTO FROM IPTU WHERE IDIMOVEL = '0.000.000.0000.0123'", "2014-03-10", 1, "D_VENCIMENTO"},
        {"a register in UTF-8 with its mark, ASCII alone", {S::Logradouros},
         "\xEF\xBB\xBF" + linhas({rua("RUA DAS FLORES", "CENTRO").toLatin1()}), consultaRua.arg(1), "RUA DAS FLORES/CENTRO"},
        {"a register written whole in UTF-8", {S::Logradouros},
         linhas({rua(QStringLiteral("RUA JOSÉ"), "CENTRO").toUtf8(), rua(QStringLiteral("RUA SÃO JOÃO"), QStringLiteral("SÃO JOSÉ"), 2).toUtf8()}),
         consultaRua.arg(2), QStringLiteral("RUA SÃO JOÃO/SÃO JOSÉ")},
        {"a tab inside a street's word, its line whole, its district empty", {S::Logradouros},
         linhas({fw::win1252::encode(rua("RUA DA\tRUA RUA RUA", ""))}), consultaRua.arg(1), QStringLiteral("RUA DA\tRUA RUA RUA/")},
        {"an old register's bend in a file otherwise ASCII", {S::Logradouros},
         linhas({fw::win1252::encode(rua("RUA B", QStringLiteral("JOSÃ©")))}), consultaRua.arg(1), QStringLiteral("RUA B/JOSÃ©"), 1,
         "", "está gravado em UTF-8"},
        {"a tab typed in a street's name, its line whole", {S::Logradouros}, linhas({fw::win1252::encode(ruaComTab)}),
         consultaRua.arg(1), QStringLiteral("RUA\tDAS FLORES/CENTRO")},
        {"NUL bytes for the blanks after a street's name", {S::Logradouros}, linhas({nulNoNome}), consultaRua.arg(1),
         "RUA DAS FLORES/CENTRO", 1, "", "não é um arquivo de texto"},
        {"a line saved in UTF-8 among Windows-1252 ones, a word of mixed case typed without its blank", {S::Logradouros},
         linhas({fw::win1252::encode(rua(QStringLiteral("JOSÉ"), "")), rua(QStringLiteral("RuaJOSÉ"), "", 2).toUtf8()}),
         consultaRua.arg(2), QStringLiteral("RuaJOSÉ/"), 2},
        {"an editor's tabs before a district holding a tab of its own", {S::Logradouros},
         linhas({fw::win1252::encode(tabsDoEditor)}), consultaRua.arg(1), QStringLiteral("JOSÉ/RUA RUA\tCONCEIÇÃO\tRUA"), 1},
        {"an editor's tabs after a street's name that holds a tab of its own", {S::Logradouros},
         linhas({fw::win1252::encode(rua(QStringLiteral("JOSÉ RUA\tRUA RUA"), "RUARUA")), fw::win1252::encode(tabsDepoisDoNome)}),
         consultaRua.arg(2), QStringLiteral("RUA\tESPERANÇA AVENIDA/RUA CONCEIÇÃO\u00a0RUA CONCEIÇÃO"), 2},
        {"an editor's tabs in a property line whose unread text holds a tab of its own",
         {S::ContribuintesImoveis, S::Imoveis}, linhas({fw::win1252::encode(imovelComTabs)}),
         "SELECT TRIM(CONTRIBUINTE) FROM CONTRIBUINTES WHERE I_IDCONTRIBUINTE = 1", QStringLiteral("JOSÉ RUARUA"), 1, "",
         "linha sem código do imóvel"},
        {"two lines saved in UTF-8 between Windows-1252 ones", {S::Logradouros},
         linhas({fw::win1252::encode(rua(QStringLiteral("RUA JOSÉ"), "CENTRO")), rua(QStringLiteral("RUA SÃO JOÃO"), "CENTRO", 2).toUtf8(),
                 rua(QStringLiteral("RUA DA CONCEIÇÃO"), "CENTRO", 3).toUtf8(), fw::win1252::encode(rua(QStringLiteral("RUA JOSÉ"), "CENTRO", 4))}),
         consultaRua.arg(2), QStringLiteral("RUA SÃO JOÃO/CENTRO"), 2, "", "as outras em Windows-1252"},
        {"two lines saved in UTF-8 among Windows-1252 ones", {S::Logradouros},
         linhas({fw::win1252::encode(rua(QStringLiteral("RUA JOSÉ"), "CENTRO")),
                 rua(QStringLiteral("RUA SÃO JOÃO"), "CENTRO", 2).toUtf8(), rua(QStringLiteral("RUA DA CONCEIÇÃO"), "CENTRO", 3).toUtf8()}),
         consultaRua.arg(2), QStringLiteral("RUA SÃO JOÃO/CENTRO"), 2, "", "as outras em Windows-1252"},
        {"a line saved in UTF-8, then Windows-1252 ones and one in code page 850", {S::Logradouros},
         linhas({rua(QStringLiteral("RUA JOSÉ"), "CENTRO").toUtf8(), fw::win1252::encode(rua(QStringLiteral("RUA JOSÉ"), "CENTRO", 2)),
                 gerado::emCp850(rua(QStringLiteral("PRAÇA"), "CENTRO", 3))}),
         consultaRua.arg(1), QStringLiteral("RUA JOSÉ/CENTRO"), 1, "a linha 2 em Windows-1252 (ANSI) e a linha 3 em outra codificação",
         "as outras em Windows-1252"},
        {"a register written whole in code page 850, no symbol in it", {S::Logradouros},
         linhas({gerado::emCp850(rua(QStringLiteral("RUA SÃO JOÃO"), "CENTRO"))}), consultaRua.arg(1),
         QStringLiteral("RUA SÃO JOÃO/CENTRO"), 1, "\"SÃO\""},
        {"a line saved in code page 850 among Windows-1252 ones, no symbol in it", {S::Logradouros},
         linhas({fw::win1252::encode(rua(QStringLiteral("RUA JOSÉ"), "CENTRO")), gerado::emCp850(rua("RUA B", QStringLiteral("SÃO"), 2))}),
         consultaRua.arg(2), QStringLiteral("RUA B/SÃO"), 2, "\"SÃO\""},
        {"a register in Windows-1252 of É and a no-break space before a word in small letters", {S::Logradouros},
         linhas({fw::win1252::encode(rua(QStringLiteral("JOSÉ\u00a0Rua"), ""))}), consultaRua.arg(1), QStringLiteral("JOSÉ\u00a0Rua/")},
        {"a register in UTF-8 trimmed, read as Windows-1252 a line as wide as a record", {S::Logradouros},
         linhas({"00000001RUA RUA RUA", gerado::semBrancosNoFim(rua(QString(), QStringLiteral("PRAÇA AVENIDA ALENCARVITÓRIA"), 2)).toUtf8()}),
         consultaRua.arg(2), QStringLiteral("/PRAÇA AVENIDA ALENCARVITÓRIA")},
        {"a register in Windows-1252 whose owner's name is cut after a Ç, the next field's text after it",
         {S::ContribuintesImoveis, S::Imoveis}, linhas({fw::win1252::encode(donoCortado)}),
         "SELECT TRIM(CONTRIBUINTE) FROM CONTRIBUINTES WHERE CONTRIBUINTE STARTING WITH 'CONCEI'",
         QStringLiteral("CONCEIÇÃO FARMÁCIA BRANCA PRAÇ")},
        {"a register in UTF-8 with an editor's tabs, the provider's city ending in á where its field does", {S::ContribuintesPrestadores},
         "\xEF\xBB\xBF" + gerado::comTabsDoEditor(notaDaFarmaciaPrestadora).toUtf8(),
         "SELECT TRIM(CIDADE) FROM CONTRIBUINTES WHERE CONTRIBUINTE STARTING WITH 'PRESTADOR'", QStringLiteral("FarmáciaVITÓRIA 1º á"), 1,
         "tabulação", "não se pode saber se a linha está gravada"},
        {"a register in UTF-8 with an editor's tabs, one of them between a word and the next field's", {S::ContribuintesPrestadores},
         "\xEF\xBB\xBF" + gerado::comTabsDoEditor(notaDeConceicao).toUtf8(),
         "SELECT TRIM(CIDADE) FROM CONTRIBUINTES WHERE CONTRIBUINTE STARTING WITH 'PRESTADOR'", QStringLiteral("FarmáciaVITÓRIA 1º á"), 1,
         "tabulação", "não se pode saber se a linha está gravada"},
        {"a register in UTF-8 with an editor's tabs, its provider's name holding tabs of its own", {S::ContribuintesPrestadores},
         "\xEF\xBB\xBF" + gerado::comTabsDoEditor(notaDeConceicaoComTabs).toUtf8(),
         "SELECT TRIM(CIDADE) FROM CONTRIBUINTES WHERE CONTRIBUINTE STARTING WITH 'CONCEI'", QStringLiteral("FarmáciaVITÓRIA 1º á"), 1,
         "tabulação", "não se pode saber se a linha está gravada"},
        {"a register in UTF-8 with an editor's tabs, as the generator found it", {S::ContribuintesPrestadores},
         "\xEF\xBB\xBF" + gerado::comTabsDoEditor(notaComTabsAchada).toUtf8(),
         "SELECT TRIM(CIDADE) FROM CONTRIBUINTES WHERE CONTRIBUINTE STARTING WITH 'CONCEI'", QStringLiteral("FarmáciaVITÓRIA 1º á"), 1,
         "tabulação", "não se pode saber se a linha está gravada"},
        {"an old register's bend in a word typed before another without its blank", {S::Logradouros},
         linhas({QString(LinhaFixa().em(1, "       1RUA").em(42, "RUA RUA RUA RUA").ate(71)).toLatin1(),
                 QString(LinhaFixa().em(1, "       2RUA RUA").ate(100)).toLatin1(), fw::win1252::encode(rua(QStringLiteral("RUA RUA JOSÃ©Rua"), "", 3))}),
         consultaRua.arg(3), QStringLiteral("RUA RUA JOSÃ©Rua/"), 3},
        {"an old register's bend in a word of capitals typed before a capitalized one", {S::Logradouros},
         linhas({fw::win1252::encode(rua(QStringLiteral("RUA RUA ANTÃ´NIORua"), ""))}), consultaRua.arg(1),
         QStringLiteral("RUA RUA ANTÃ´NIORua/"), 1},
        {"an old register's bend of a capitalized word put in capitals", {S::Logradouros},
         linhas({fw::win1252::encode(rua("RUA", QStringLiteral("CÃ´NEGO")))}), consultaRua.arg(1), QStringLiteral("RUA/CÃ´NEGO"), 1},
        {"a line saved in UTF-8 among Windows-1252 ones, one of them of É and a no-break space", {S::Logradouros},
         linhas({rua(QStringLiteral("RUA JOSÉ"), "").toUtf8(), fw::win1252::encode(rua(QStringLiteral("JOSÉ\u00a0RUA"), "", 2)),
                 fw::win1252::encode(rua(QStringLiteral("RUA JOSÉ"), "", 3))}),
         consultaRua.arg(1), QStringLiteral("RUA JOSÉ/"), 1, "a linha 1 está gravada em UTF-8", "as outras em UTF-8"},
        {"a whole line whose street ends in a tab of its own, its district empty", {S::Logradouros},
         linhas({fw::win1252::encode(rua(QStringLiteral("FARMÁCIA RUA\tINÊS – GONÇALVES\t"), ""))}), consultaRua.arg(1),
         QStringLiteral("FARMÁCIA RUA\tINÊS – GONÇALVES\t/")},
        {"a register in UTF-8 whose Windows-1252 reading puts a word at the district's column", {S::Logradouros},
         "\xEF\xBB\xBF" + linhas({rua("", "RUA RUA").toUtf8(), rua(QStringLiteral("AVENIDA – MÃE FLORES – SÃO RUA"), "", 3).toUtf8()}),
         consultaRua.arg(3), QStringLiteral("AVENIDA – MÃE FLORES – SÃO RUA/")},
        {"a property line in UTF-8 with an editor's tabs, a text's own tab after them", {S::ContribuintesImoveis, S::Imoveis},
         linhas({gerado::comTabsDoEditor(LinhaFixa().em(13, "RUA").em(43, QStringLiteral("VITÓRIA\u00a0RUA")).em(97, "1").em(130, "01")
                                             .em(142, "S/N").em(180, "00000000").em(223, "RUA R").em(240, "RUA")
                                             .em(261, QStringLiteral("MARIA INÊS\tVITÓRIA R GO 00000000")).em(321, "00000000000")
                                             .em(362, "0001").em(457, "00000000").em(512, "01")).toUtf8()}),
         "SELECT CORRESPONDENCIA_CIDADE FROM IMOVEIS", QStringLiteral("MARIA INÊS\tVITÓRIA R"), 1, "tabulação",
         "não se pode saber se a linha está gravada"},
        {"an editor's tabs that make a line a whole record's width by chance", {S::Logradouros},
         fw::win1252::encode(gerado::comTabsDoEditor(
             LinhaFixa().em(1, QStringLiteral("00000001MARIA – MARIA\tMARIA RUA")).em(42, QStringLiteral("1º RUA AVENIDA ESPERANÇA JOSÉ")).ate(100))),
         consultaRua.arg(1), QStringLiteral("MARIA – MARIA\tMARIA RUA/1º RUA AVENIDA ESPERANÇA JOSÉ"), 1},
        {"an old register's bend in a word typed after another without its blank, the line padded", {S::Logradouros},
         fw::win1252::encode(LinhaFixa().em(1, "       1").em(9, QStringLiteral("RuaJOSÃ©")).em(42, "RUA").ate(110)) + "\r\n" +
             fw::win1252::encode(rua("", "RUA RUA", 2)),
         consultaRua.arg(1), QStringLiteral("RuaJOSÃ©/RUA"), 1},
        {"a whole property line whose city ends in a tab of its own, one column wide", {S::ContribuintesImoveis, S::Imoveis},
         linhas({fw::win1252::encode(cidadeComTabs)}), "SELECT CORRESPONDENCIA_CIDADE FROM IMOVEIS",
         QStringLiteral("JOSÉ\tINÊS – AVENIDA\t")},
        {"a file of one property line without its code, no break after it", {S::ContribuintesImoveis, S::Imoveis},
         fw::win1252::encode(LinhaFixa().em(13, "JOSE DA SILVA").em(97, "2").em(130, "01").em(142, "1").em(180, "00000000")
                                 .em(282, "GO").em(285, "00000000").em(306, "00000000000000").em(457, "00000000").em(512, "01").ate(520)),
         "", "", 1, "nenhuma dá um registro"},
        {"an old register's bend of two small letters in a word of capitals, a file of one line", {S::Logradouros},
         fw::win1252::encode(rua(QStringLiteral("CONCEIÃ§Ã£O"), "")) + "\x1A", consultaRua.arg(1), QStringLiteral("CONCEIÃ§Ã£O/"), 1},
        {"a register in UTF-8 whose city ends in a small à at its field's end, the state in capitals after it",
         {S::ContribuintesTomadores}, linhas({notaDaFarmacia.toUtf8()}),
         "SELECT TRIM(CIDADE) FROM CONTRIBUINTES WHERE CONTRIBUINTE STARTING WITH 'JOSE DA SILVA'", QStringLiteral("Farmácia à")},
        {"an editor's tabs before a district holding a tab of its own, the street empty", {S::Logradouros},
         linhas({fw::win1252::encode(ruaEmBrancoTabsDoEditor)}), consultaRua.arg(1), QStringLiteral("/RUAJOSÉ\tRUA RUA GONÇALVES"), 1},
        {"an editor's tabs after a street holding tabs of its own, the line trimmed", {S::Logradouros},
         linhas({fw::win1252::encode(ruaComTabsTabsDoEditor), "00000002RUA RUA", "       3RUA RUA RUA"}), consultaRua.arg(1),
         QStringLiteral("RUA\tRUA JOSÉ\tRUA/RUA\u00a0JOSÉ GONÇALVES JOSÉ"), 1},
        {"a register written whole in code page 850, its Windows-1252 reading letters", {S::Logradouros},
         linhas({gerado::emCp850(rua(QStringLiteral("RUA VITÓRIA"), "CENTRO")), gerado::emCp850(rua(QStringLiteral("ÂNGELO"), "CENTRO", 2))}),
         consultaRua.arg(1), QStringLiteral("RUA VITÓRIA/CENTRO"), 1, "\"VITÓRIA\""},
        {"an owner saved in code page 850 among Windows-1252 ones", {S::ContribuintesImoveis, S::Imoveis},
         linhas({fw::win1252::encode(LinhaFixa().em(13, QStringLiteral("JOSÉ")).em(97, "2").em(130, "01").em(142, "1").em(180, "00000000")
                                         .em(282, "GO").em(285, "00000000").em(306, "00000000000000").em(362, "0001")
                                         .em(457, "00000000").em(512, "01")),
                 gerado::emCp850(LinhaFixa().em(13, QStringLiteral("MARIA DA GLÓRIA")).em(97, "2").em(130, "01").em(142, "1")
                                     .em(180, "00000000").em(282, "GO").em(285, "00000000").em(306, "00000000000000")
                                     .em(362, "0002").em(457, "00000000").em(512, "01"))}),
         "SELECT TRIM(CONTRIBUINTE) FROM CONTRIBUINTES WHERE I_IDCONTRIBUINTE = 2", QStringLiteral("MARIA DA GLÓRIA"), 2,
         "\"GLÓRIA\""},
        {"an old register's bend beside a real accent in one Windows-1252 line", {S::Logradouros},
         linhas({fw::win1252::encode(rua(QStringLiteral("CONCEIÃ§Ã£O"), QStringLiteral("SÃO JOSÉ")))}), consultaRua.arg(1),
         QStringLiteral("CONCEIÃ§Ã£O/SÃO JOSÉ")},
        {"a UTF-8 file with its mark, trimmed, a small é typed in a word of capitals", {S::Logradouros},
         "\xEF\xBB\xBF" + linhas({gerado::semBrancosNoFim(rua(QStringLiteral("RUA JOSé"), "CENTRO")).toUtf8()}), consultaRua.arg(1),
         QStringLiteral("RUA JOSé/CENTRO")},
        {"a UTF-8 file, trimmed, a small é typed in a word of capitals", {S::Logradouros},
         linhas({gerado::semBrancosNoFim(rua(QStringLiteral("RUA JOSé"), "CENTRO")).toUtf8()}), consultaRua.arg(1),
         QStringLiteral("RUA JOSé/CENTRO")},
        {"a UTF-8 file whose line holds a small é in a word of capitals and a degree sign", {S::Logradouros},
         linhas({rua(QStringLiteral("RUA SÃO JOÃO"), "CENTRO").toUtf8(), rua(QStringLiteral("RUA JOSé 1° ANDAR"), "CENTRO", 2).toUtf8()}),
         consultaRua.arg(2), QStringLiteral("RUA JOSé 1° ANDAR/CENTRO"), 2, "", "em Windows-1252 (ANSI), como as outras"},
        {"an editor's tabs before a district holding tabs of its own, in UTF-8 with its mark", {S::Logradouros},
         "\xEF\xBB\xBF" + linhas({bairroComTabsTabsDoEditor.toUtf8()}), consultaRua.arg(3), QStringLiteral("RUA/RUA RUA\tRUA\tLINGÜIÇA"), 1},
        {"an ITBI debtor of two years beside one of one year, each block's instalment written", {S::ITBI},
         linhas({fw::win1252::encode(LinhaFixa().em(3, "000001").em(9, "00002").em(14, "01012012").em(22, "0000000100").em(32, "2000")
                                         .em(59, "00000000").em(67, "0000000000").em(94, "01").em(99, "01012013").em(107, "0000000200")
                                         .em(117, "2001").em(144, "00000000").em(152, "0000000000").em(179, "02")),
                 fw::win1252::encode(LinhaFixa().em(3, "000002").em(9, "00001").em(14, "01012012").em(22, "0000000300").em(32, "2000")
                                         .em(59, "00000000").em(67, "0000000000").em(94, "01"))}),
         "SELECT CAST(N_VALOR AS VARCHAR(20)) FROM ITBI WHERE IDITBI = '000001' AND ANO = '2001'", "2.00"},
        {"a line saved in UTF-8 among Windows-1252 ones, the copy cut inside its first character", {S::Logradouros},
         fw::win1252::encode(rua("RUA", QStringLiteral("JOSÉ"))) + "\r\n" + QString(LinhaFixa().em(1, "00000002").em(42, QStringLiteral("ÀS"))).toUtf8().left(42),
         "", "", 2, "termina no meio de um caractere"},
        {"a line saved in UTF-8 among Windows-1252 ones, one of its bytes none of Windows-1252, the copy cut inside its last character",
         {S::Logradouros},
         fw::win1252::encode(rua("RUA", QStringLiteral("JOSÉ"))) + "\r\n" + rua(QStringLiteral("RUA LUÍS"), QStringLiteral("JOSÉ"), 2).toUtf8().left(46),
         "", "", 2, "termina no meio de um caractere"},
    };
    for (const CasoAchado& c : casos) confere(c);
}

}  // namespace

namespace {

// The rule by which the check above tells a clean reading of a line's bytes from a bent one: what a register holds,
// and what the same bytes show in another code page.
TEST(TextoDeCadastro, ARegistersTextIsToldFromItsBytesReadInAnotherCodePage)
{
    const struct {
        const char16_t* texto;
        bool limpo;
    } casos[] = {
        {u"RUA SÃO JOÃO", true}, {u"José da Conceição", true}, {u"RuaJOSÉ", true}, {u"JOSÉRua", true},
        {u"RUA –", true},        {u"Rua “das Flores”", true}, {u"BAR ‘DO PONTO’", true}, {u"RUA – CENTRO", true}, {u"1990–2000", true},
        {u"Nº 12, 1º ANDAR", true}, {u"Sª APARECIDA", true}, {u"ENTREGAR À PORTARIA", true}, {u"MUÑOZ", true},
        {u"Müller", true}, {u"SØRENSEN", true}, {u"QD 3─LT 4", true}, {u"SALA 1 │ B", true}, {u"JOSÉ\u00a0DA SILVA", true},
        {u"ETC…", true}, {u"3° BATALHÃO", true},
        // code page 850's letters read in Windows-1252, and the reverse
        {u"Rua Goi\u00a0s", false}, {u"Av. Paran\u00a0", false}, {u"F\u00a0tima", false}, {u"RUA · DIREITA", false},
        {u"Loja … Beira Rio", false}, {u"MU¥OZ", false}, {u"QD 3ÄLT 4", false}, {u"SALA 1 ³ B", false}, {u"1§ ANDAR", false},
        {u"‘S FLORES", false}, {u" –RSULA", false}, {u"Lu’s", false},
        {u"JosÚ", false}, {u"GoiÔnia", false}, {u"JOS╔", false}, {u"Rua ôdas Floresö", false}, {u"Ant“nio", false},
        // a Mac's bytes read in Windows-1252, an old register's bend, a small accent among capitals
        {u"Rua S‹o Jo‹o", false}, {u"SÌO JOSƒ", false}, {u"CONCEI‚ÌO", false}, {u"êNDIO", false}, {u"JOSÃ©", false},
        {u"RUA JOSé", false}, {u"RUAádas", false},
        // the bytes of two clean texts: no rule of what a register holds tells them apart
        {u"JOÇO", true}, {u"érsula", true}, {u"Farm\u00a0cia", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(limpo(QString::fromUtf16(c.texto)), c.limpo) << QString::fromUtf16(c.texto).toStdString();
}

}  // namespace

namespace {

// What the check takes for a field stored from a line of one code page: the register's text, or the reading of the
// same bytes in Windows-1252 or UTF-8 where both that reading and the line are clean (no reader can tell them apart).
TEST(TextoDeCadastro, AFieldStoredInAnotherReadingOfItsBytesIsNoFaultOnlyWhereBothReadingsAreClean)
{
    const struct {
        Codificacao codificacao;
        const char16_t* texto;
        const char16_t* gravado;
        bool aceito;
    } casos[] = {
        {Codificacao::Cp850, u"JOÃO", u"JOÇO", true},                  // "POÇO" is a word
        {Codificacao::Cp850, u"Úrsula", u"érsula", true},
        {Codificacao::Cp850, u"Farmácia", u"Farm\u00a0cia", true},      // two words joined by a no-break space
        {Codificacao::Cp850, u"Rua Goiás", u"Rua Goi\u00a0s", false},   // a letter alone is no word
        {Codificacao::Cp850, u"Av. Paraná", u"Av. Paran\u00a0", false},
        {Codificacao::Cp850, u"1º ANDAR", u"1§ ANDAR", false},
        {Codificacao::Cp850, u"MUÑOZ", u"MU¥OZ", false},
        {Codificacao::Cp850, u"RUA À DIREITA", u"RUA · DIREITA", false},
        {Codificacao::Cp860, u"ÀS FLORES", u"‘S FLORES", false},
        {Codificacao::MacRoman, u"Rua São João", u"Rua S‹o Jo‹o", false},
        {Codificacao::Windows1252, u"Rua “das Flores”", u"Rua ôdas Floresö", false},
    };
    for (const auto& c : casos) {
        const QString texto = QString::fromUtf16(c.texto);
        ArquivoGerado a;
        LinhaGerada l;
        l.fim = 71;
        l.registro = LinhaFixa().em(1, "00000001").em(9, texto).ate(l.fim);
        l.codificacao = c.codificacao;
        a.linhas << l;
        const QString d = gerado::diferenca({"LOGRADOURO", Esperado::Tipo::Texto, texto}, QString::fromUtf16(c.gravado),
                                            gerado::outrasLeituras(a, a.linhas.first(), texto));
        EXPECT_EQ(d.isEmpty(), c.aceito) << texto.toStdString() << ": " << d.toStdString();
    }
}

}  // namespace
