#include "imports/LinhasImportacaoEspecial.h"
#include "core/Rotinas.h"
#include "core/registers/ValoresVigentes.h"
#include "framework/Error.h"
#include "framework/files/LineReader.h"
#include "imports/TextoFixo.h"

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

// Sections 4 to 7 skip an empty line and one that begins with two blanks.
bool semContribuinte(QStringView linha)
{
    return emBranco(cut(linha, 1, 2));
}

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

// "N_VVENAL (colunas 457-464)"
QString campo(const QString& nome, int de, int ate)
{
    return QStringLiteral("%1 (colunas %2-%3)").arg(nome).arg(de).arg(ate);
}

fw::Decimal exigido(const QString& nome, QStringView linha, int inteiro, int decimais)
{
    return numeroExigido(campo(nome, inteiro, decimais + 1), cut(linha, inteiro, decimais - inteiro),
                         cut(linha, decimais, 2));
}

fw::Decimal ouZero(QStringView linha, int inteiro, int decimais)
{
    return numeroOuZero(cut(linha, inteiro, decimais - inteiro), cut(linha, decimais, 2));
}

}  // namespace

const std::array<DeclaracaoSecao, 14>& secoesEspeciais()
{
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
    static const std::array<DeclaracaoSecao, 14> secoes{{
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
    return secoes;
}

const DeclaracaoSecao& declaracao(SecaoEspecial secao)
{
    return secoesEspeciais()[static_cast<int>(secao) - 1];
}

LinhasDaSecao::LinhasDaSecao(SecaoEspecial secao, const NumerosIniciais& iniciais)
    : secao_(secao), iniciais_(iniciais)
{
}

QList<QVariantList> LinhasDaSecao::registros(QStringView linha)
{
    switch (secao_) {
    case SecaoEspecial::Logradouros: return logradouro(linha);
    case SecaoEspecial::ContribuintesImoveis: return contribuinteImovel(linha, numera());
    case SecaoEspecial::Imoveis: return imovel(linha, numera());
    case SecaoEspecial::ContribuintesTomadores:
    case SecaoEspecial::ContribuintesPrestadores:
        if (semContribuinte(linha)) return {};
        return contribuinteNota(linha, numera(), secao_ == SecaoEspecial::ContribuintesPrestadores);
    case SecaoEspecial::Notas:
        if (semContribuinte(linha)) return {};
        return nota(linha, numera());
    case SecaoEspecial::ContribuintesTLF:
        if (semContribuinte(linha)) return {};
        return contribuinteTLF(linha, numera());
    case SecaoEspecial::InscricaoTLF:
        // Numbered as the taxpayers of the same file, so an inscription points to the taxpayer of its own line.
        if (semContribuinte(linha)) return {};
        return inscricao(linha, numera());
    case SecaoEspecial::TLF:
    case SecaoEspecial::ITBI:
    case SecaoEspecial::IPTU: return debitos(linha);
    case SecaoEspecial::BaixaIPTU:
    case SecaoEspecial::BaixaTLF: return baixa(linha);
    case SecaoEspecial::BaixaITBI: return baixaITBI(linha);
    }
    return {};
}

QList<QVariantList> LinhasDaSecao::logradouro(QStringView linha) const
{
    return {{inteiroOuZero(cut(linha, 1, 8)), comoTexto(cut(linha, 9, 30)), comoTexto(cut(linha, 42, 30))}};
}

QList<QVariantList> LinhasDaSecao::contribuinteImovel(QStringView linha, int numero) const
{
    return {{iniciais_.imoveis + numero, pessoa(cut(linha, 97, 1) == u"1"), cpf(cut(linha, 321, 11)),
             cnpj(cut(linha, 306, 14)), comoTexto(cut(linha, 13, 30))}};
}

QList<QVariantList> LinhasDaSecao::imovel(QStringView linha, int numero) const
{
    const QStringView codigo = cut(linha, 362, 4);
    if (emBranco(codigo)) return {};
    const fw::Money venal = exigido("N_VVENAL", linha, 457, 463).timesRounded(kFatorVenal, 2, Rounding::HalfAwayFromZero);
    const fw::Decimal aliquota(1);
    const fw::Money iptu = core::IPTUPelaAliquota(venal, aliquota);
    const fw::Money limpeza = iptu.timesRounded(kFatorLimpeza, 2, Rounding::HalfAwayFromZero);
    const fw::Money taxas = kTaxaExpediente + limpeza;
    const fw::Money zero;
    return {{chaveImovel(codigo), iniciais_.imoveis + numero, inteiroOuZero(cut(linha, 180, 8)),
             comoTexto(cut(linha, 142, 5)), comoTexto(cut(linha, 189, 33)), comoTexto(cut(linha, 223, 5)),
             comoTexto(cut(linha, 240, 20)), cep(cut(linha, 285, 8)), comoTexto(cut(linha, 261, 20)),
             comoTexto(cut(linha, 282, 2)), "EC01", "TP02", "TT01", "TS02", tipoImovel(cut(linha, 512, 2)),
             usoImovel(cut(linha, 130, 2)), valor(zero), valor(zero), kNao, kNao, valor(zero), valor(zero),
             valor(venal), valor(aliquota), valor(iptu), valor(zero), valor(zero), valor(iptu),
             valor(kTaxaExpediente), valor(limpeza), valor(zero), valor(taxas), valor(iptu + taxas)}};
}

QList<QVariantList> LinhasDaSecao::contribuinteNota(QStringView linha, int numero, bool prestador) const
{
    const int d = prestador ? 181 : 0;  // the provider's fields stand 181 columns after the taker's
    const bool fisica = cut(linha, 137 + d, 1) == u"1";
    return {{(prestador ? iniciais_.prestadores : iniciais_.tomadores) + numero, comoTexto(cut(linha, 1 + d, 40)),
             pessoa(fisica), fisica ? QVariant(cpf(cut(linha, 126 + d, 11))) : QVariant(),
             fisica ? QVariant() : QVariant(cnpj(cut(linha, 123 + d, 14))), comoTexto(cut(linha, 41 + d, 60)),
             comoTexto(cut(linha, 101 + d, 20)), comoTexto(cut(linha, 121 + d, 2))}};
}

QList<QVariantList> LinhasDaSecao::nota(QStringView linha, int numero) const
{
    const fw::Money total = exigido("N_TOTALNOTA", linha, 464, 472);
    const fw::Decimal aliquota = ouZero(linha, 1241, 1243);
    const fw::Money imposto = core::TruncaDuasCasas(total * aliquota / fw::Decimal(100));
    const QDate emissao = data(cut(linha, 375, 8));
    QString descricao;
    for (int k = 0; k < 10; ++k) descricao += cut(linha, 431 + 63 * k, 33);
    const fw::Money zero;
    return {{comoTexto(cut(linha, 176, 6)), valorData(emissao), iniciais_.prestadores + numero,
             iniciais_.tomadores + numero, valor(numeroOuZero(cut(linha, 421, 6))), descricao,
             valor(ouZero(linha, 464, 472)), valor(ouZero(linha, 474, 482)),
             QString::number(emissao.isValid() ? emissao.year() : 1899), kNao, kNao, valor(total), valor(zero),
             valor(zero), valor(zero), valor(zero), valor(zero), valor(zero), valor(aliquota), valor(imposto),
             valor(imposto)}};
}

QList<QVariantList> LinhasDaSecao::contribuinteTLF(QStringView linha, int numero) const
{
    const bool fisica = cut(linha, 89, 1) == u"1";
    return {{iniciais_.tlf + numero, comoTexto(cut(linha, 174, 100)), pessoa(fisica),
             fisica ? QVariant(cpf(cut(linha, 95, 11))) : QVariant(),
             fisica ? QVariant() : QVariant(cnpj(cut(linha, 92, 14)))}};
}

QList<QVariantList> LinhasDaSecao::inscricao(QStringView linha, int numero) const
{
    // Every inscription arrives, one without a property code too: its licence-fee debts refer to it.
    return {{comoTexto(cut(linha, 160, 6)), iniciais_.tlf + numero, chaveImovel(cut(linha, 278, 4)), kNao}};
}

QList<QVariantList> LinhasDaSecao::debitos(QStringView linha) const
{
    const auto blocos = inteiro(cut(linha, 9, 5));
    if (!blocos)
        throw fw::Error(QStringLiteral("%1: \"%2\" não é um número.")
                            .arg(campo("quantidade de parcelas", 9, 13), cut(linha, 9, 5)));
    const qsizetype necessarias = 13 + 85 * qsizetype(qMax(*blocos, 0));
    if (linha.size() < necessarias)
        throw fw::Error(QStringLiteral("a linha tem %1 colunas; %2 parcelas pedem %3.")
                            .arg(linha.size()).arg(*blocos).arg(necessarias));
    const bool itbi = secao_ == SecaoEspecial::ITBI, iptu = secao_ == SecaoEspecial::IPTU;
    const fw::Money zero;
    QList<QVariantList> linhas;
    for (int j = 0; j < *blocos; ++j) {
        const int o = 85 * j;  // block j stands 85 columns after block j - 1
        const fw::Money valorBloco = itbi ? ouZero(linha, 22 + o, 30 + o) : exigido("N_VALOR", linha, 22 + o, 30 + o);
        const fw::Money pago = iptu ? zero : ouZero(linha, 67 + o, 75 + o);
        const QVariant parcela = comoTexto(cut(linha, 94 + o, 2)), ano = comoTexto(cut(linha, 32 + o, 4));
        QVariantList registro;
        if (secao_ == SecaoEspecial::TLF) registro << comoTexto(cut(linha, 3, 6)) << parcela << ano;
        else if (itbi) registro << comoTexto(cut(linha, 3, 6)) << ano << chaveImovel(cut(linha, 5, 4));
        else registro << chaveImovel(cut(linha, 5, 4)) << parcela << ano;
        registro << valorData(data(cut(linha, 14 + o, 8), Data1899::Vazia))
                 << valorData(data(cut(linha, 59 + o, 8), Data1899::Vazia)) << valor(zero) << valor(zero)
                 << valor(zero) << valor(zero) << valor(valorBloco) << valor(valorBloco) << valor(pago);
        if (iptu) registro << valor(valorBloco) << valor(zero) << valor(zero) << valor(zero);
        linhas << registro;
    }
    return linhas;
}

QList<QVariantList> LinhasDaSecao::baixa(QStringView linha) const
{
    const bool iptu = secao_ == SecaoEspecial::BaixaIPTU;
    const QStringView tipo = cut(linha, 9, 2);
    if (iptu ? (tipo != u"01" && tipo != u"02") : tipo != u"07") return {};
    const fw::Money total = exigido("N_PAGAMENTO", linha, 27, 35);
    const fw::Money multa = exigido("N_MULTA", linha, 37, 45);
    const QDate pagamento = dataAnoMesDia(cut(linha, 1, 8), Data1899::Vazia);
    const fw::Money zero;
    QVariantList registro{iptu ? QVariant(chaveImovel(cut(linha, 23, 4))) : comoTexto(cut(linha, 21, 6)),
                          comoTexto(cut(linha, 17, 2)), comoTexto(cut(linha, 11, 4)), valor(total - multa), valor(total),
                          valorData(pagamento), pagamento.isValid() ? pagamento : kSemData, valor(zero)};
    if (iptu) registro << valor(zero) << valor(zero);
    registro << valor(multa) << valor(zero) << valor(zero) << valor(total);
    if (iptu) registro << valor(total) << valor(zero);
    return {registro};
}

QList<QVariantList> LinhasDaSecao::baixaITBI(QStringView linha) const
{
    if (cut(linha, 9, 2) != u"08") return {};
    const fw::Money total = exigido("N_PAGAMENTO", linha, 27, 35);
    return {{comoTexto(cut(linha, 21, 6)), comoTexto(cut(linha, 11, 4)), valor(total),
             valorData(dataAnoMesDia(cut(linha, 1, 8), Data1899::Vazia))}};
}

}  // namespace imports
