#include "core/charges/RemessaBradesco.h"
#include "core/Globals.h"
#include "core/Rotinas.h"
#include "core/charges/DigitosVerificadores.h"
#include "framework/Error.h"
#include "framework/data/ClientDataset.h"
#include "framework/files/FixedWidthRecord.h"
#include "framework/files/Paths.h"
#include "framework/text/PtBr.h"
#include "framework/text/Win1252.h"
#include "framework/ui/Messages.h"
#include <QDir>
#include <QFileInfo>

namespace core {

namespace {

constexpr int kTamanhoRegistro = 400;

// A record built field by field: every field takes exactly its width. A longer text is cut; a number that does
// not fit is never cut (it would reach the bank as another amount or document): the record is refused, naming the field.
class Registro {
public:
    // Text on the left, blanks on the right.
    Registro& texto(int largura, const QString& valor)
    {
        r_.text(largura, valor);
        return *this;
    }
    // Names and addresses: without accents, in upper case.
    Registro& nome(int largura, const QString& valor) { return texto(largura, RemoveAcentos(valor).toUpper()); }
    // Number on the right, "0" on the left.
    Registro& numero(int largura, const QString& valor, const QString& campo = {})
    {
        const QString numero = valor.trimmed();
        if (numero.size() > largura)
            throw fw::Error(QStringLiteral("o campo %1 (%2) tem mais de %3 dígitos")
                                .arg(campo, fw::files::bankFileText(numero))
                                .arg(largura));
        r_.number(largura, numero);
        return *this;
    }
    Registro& fixo(const char* valor)
    {
        r_.literal(QLatin1String(valor));
        return *this;
    }
    Registro& brancos(int largura) { return texto(largura, QString()); }
    Registro& zeros(int largura) { return numero(largura, QString()); }
    Registro& data(const QDate& valor) { return numero(6, valor.isValid() ? valor.toString(QStringLiteral("ddMMyy")) : QString()); }

    QString fim(int sequencia)
    {
        numero(6, QString::number(sequencia));
        return r_.finish(kTamanhoRegistro);
    }

private:
    fw::files::FixedWidthRecord r_;
};

QString centavos(const fw::Money& valor)
{
    if (valor.isNegative())
        throw fw::Error(QStringLiteral("o campo Valor é negativo (%1)").arg(fw::ptbr::formatMoney(valor)));
    return QString::number(valor.cents());
}

QString cabecalho(const QString& dataRemessa, const QString& numeroRemessa)
{
    return Registro()
        .fixo("0")
        .fixo("1")
        .fixo("REMESSA")
        .fixo("01")
        .texto(15, QStringLiteral("COBRANCA"))
        .numero(20, CodigoEmpresaBradesco, QStringLiteral("Código da Empresa"))
        .nome(30, NomePrefeituraAbreviado)
        .fixo("237")
        .texto(15, QStringLiteral("Bradesco"))
        .numero(6, dataRemessa, QStringLiteral("Data da Remessa"))
        .brancos(8)
        .fixo("MX")
        .numero(7, numeroRemessa, QStringLiteral("Nº Remessa"))
        .brancos(277)
        .fim(1);
}

QString detalhe(const CobrancaRemessaBradesco& c, int sequencia)
{
    const bool pessoa = c.tipo.trimmed() == QLatin1String("01");
    // The layout's payer number takes the letters of an alphanumeric CNPJ as well.
    const QString inscricao = pessoa ? SomenteNumeros(c.cpf) : CaracteresCNPJ(c.cnpj);
    const QString cep = SomenteNumeros(c.cep);
    if (cep.size() > 8) throw fw::Error(QStringLiteral("o campo CEP (%1) tem mais de 8 dígitos").arg(c.cep));
    return Registro()
        .fixo("1")
        .brancos(5)
        .brancos(1)
        .brancos(5)
        .brancos(7)
        .brancos(1)
        .numero(17, c.bradesco06, QStringLiteral("Identificação da Empresa"))
        .texto(25, c.bradesco07)
        .fixo("237")
        .fixo("0")
        .fixo("0000")
        .numero(11, c.bradesco11, QStringLiteral("Nosso Número"))
        .texto(1, c.bradesco12)
        .zeros(10)
        .fixo("2")
        .fixo("N")
        .brancos(10)
        .brancos(1)
        .fixo("2")
        .brancos(2)
        .fixo("01")
        .numero(10, c.documento, QStringLiteral("Documento"))
        .data(c.vencimento)
        .numero(13, centavos(c.valorFinal), QStringLiteral("Valor"))
        .fixo("000")
        .fixo("00000")
        .fixo("12")
        .fixo("N")
        .data(c.emissao)
        .fixo("00")
        .fixo("00")
        .zeros(13)
        .data(c.vencimento)
        .zeros(13)
        .zeros(13)
        .zeros(13)
        .texto(2, c.tipo)
        .numero(14, inscricao, pessoa ? QStringLiteral("CPF") : QStringLiteral("CNPJ"))
        .nome(40, c.contribuinte)
        .nome(40, c.endereco)
        .brancos(12)
        .numero(5, cep.left(5))
        .numero(3, cep.mid(5, 3))
        .brancos(60)
        .fim(sequencia);
}

}  // namespace

QString NomeArquivoRemessaBradesco(const QString& dataRemessa, const QString& numeroRemessa)
{
    return QStringLiteral("CB") + dataRemessa.left(4) + numeroRemessa + QStringLiteral(".REM");
}

QString RegistroHeaderBradesco(const QString& dataRemessa, const QString& numeroRemessa)
{
    try {
        return cabecalho(dataRemessa, numeroRemessa);
    } catch (const fw::Error& e) {
        throw fw::Error(QStringLiteral("Cabeçalho da remessa: %1.").arg(e.message()));
    }
}


QString RegistroDetalheBradesco(const CobrancaRemessaBradesco& c, int sequencia)
{
    try {
        return detalhe(c, sequencia);
    } catch (const fw::Error& e) {
        throw fw::Error(QStringLiteral("Cobrança documento %1, nosso número %2: %3.")
                            .arg(c.documento.trimmed(), c.bradesco11.trimmed(), e.message()));
    }
}


QString RegistroTrailerBradesco(int sequencia)
{
    return Registro().fixo("9").brancos(393).fim(sequencia);
}

QByteArray ConteudoRemessaBradesco(const QString& dataRemessa, const QString& numeroRemessa,
                                   const std::vector<CobrancaRemessaBradesco>& cobrancas)
{
    const QString fimLinha = QStringLiteral("\r\n");
    QString texto = RegistroHeaderBradesco(dataRemessa, numeroRemessa) + fimLinha;
    int sequencia = 1;
    for (const CobrancaRemessaBradesco& c : cobrancas) texto += RegistroDetalheBradesco(c, ++sequencia) + fimLinha;
    texto += RegistroTrailerBradesco(++sequencia) + fimLinha;
    return fw::win1252::encodeLossy(texto);
}

std::vector<CobrancaRemessaBradesco> CobrancasRemessa(fw::data::ClientDataset& dados)
{
    std::vector<CobrancaRemessaBradesco> cobrancas;
    if (!dados.isActive()) return cobrancas;
    for (dados.first(); !dados.eof(); dados.next()) {
        CobrancaRemessaBradesco c;
        c.documento = dados["DOCUMENTO"].asString();
        c.valorFinal = dados["N_VALORFINAL"].asDecimal();
        c.vencimento = dados["D_VENCIMENTO"].asDate();
        c.emissao = dados["D_EMISSAO"].asDate();
        c.bradesco06 = dados["BRADESCO_06"].asString();
        c.bradesco07 = dados["BRADESCO_07"].asString();
        c.bradesco11 = dados["BRADESCO_11"].asString();
        c.bradesco12 = dados["BRADESCO_12"].asString();
        c.tipo = dados["TIPO"].asString();
        c.contribuinte = dados["CONTRIBUINTE"].asString();
        c.cpf = dados["CPF"].asString();
        c.cnpj = dados["CNPJ"].asString();
        c.endereco = dados["ENDERECO"].asString();
        c.cep = dados["CEP"].asString();
        cobrancas.push_back(std::move(c));
    }
    dados.first();
    return cobrancas;
}

QString GeraRemessaBradesco(fw::data::ClientDataset& dados, const QString& dataRemessa, const QString& numeroRemessa)
{
    const std::vector<CobrancaRemessaBradesco> cobrancas = CobrancasRemessa(dados);
    if (cobrancas.empty()) {
        fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado!\r\rNenhum documento para a remessa."));
        return {};
    }
    const QString pasta = fw::files::joinPath(DiretorioSistema, PastaRemessa.isEmpty() ? PastaRemessaBradesco : PastaRemessa);
    const QString caminho = fw::files::joinPath(pasta, NomeArquivoRemessaBradesco(dataRemessa, numeroRemessa));
    QByteArray conteudo;
    try {
        conteudo = ConteudoRemessaBradesco(dataRemessa, numeroRemessa, cobrancas);
    } catch (const fw::Error& e) {  // a value the layout cannot hold: no file rather than a wrong one
        fw::Messages::error(QStringLiteral("Atenção, procedimento cancelado!\r\r") + e.message() +
                            QStringLiteral("\rNenhum arquivo gerado."));
        return {};
    }

    const QString falha = QDir().mkpath(pasta) ? fw::files::writeWholeFile(caminho, conteudo)
                                               : QStringLiteral("Pasta não criada: ") + QDir::toNativeSeparators(pasta);
    if (!falha.isEmpty()) {
        fw::Messages::error(QStringLiteral("Atenção, procedimento cancelado!\r\rArquivo não gerado: ") +
                            QDir::toNativeSeparators(caminho) + QStringLiteral("\r") + falha);
        return {};
    }
    fw::Messages::inform(QStringLiteral("Arquivo gerado com sucesso!"));
    return caminho;
}

}  // namespace core
