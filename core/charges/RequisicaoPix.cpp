#include "core/charges/RequisicaoPix.h"
#include "core/Globals.h"
#include "core/startup/Aplicacao.h"
#include "framework/Error.h"
#include "framework/text/Win1252.h"
#include <QDir>
#include <QFile>
#ifdef Q_OS_WIN
#include <QProcess>
#endif

namespace core {
namespace {

QString pastaQRCode()
{
    return QDir(DiretorioSistema).filePath(QStringLiteral("pix-arrecacao-bb/qrcode"));
}

[[noreturn]] void falha(const QFile& arquivo, const QString& etapa)
{
    throw fw::Error(QStringLiteral("Não foi possível %1 o arquivo %2: %3")
                        .arg(etapa, QDir::toNativeSeparators(arquivo.fileName()), arquivo.errorString()));
}

}  // namespace

QString CaminhoRequisicaoPix()
{
    return pastaQRCode() + QStringLiteral("/envio.json");
}

QString CaminhoQRCode(const QString& codigoBarras)
{
    return pastaQRCode() + QStringLiteral("/gerado/") + codigoBarras + QStringLiteral(".png");
}

void GravaRequisicaoPix(const QString& codigoBarras, const QString& descricao, const fw::Money& valor, const QDate& vencimento)
{
    // Written as given: the tool reads the bar code and description without JSON escaping.
    const QString texto = QStringLiteral("{\r\n")
        + QStringLiteral("\"codigoBarra\": \"%1\",\r\n").arg(codigoBarras)
        + QStringLiteral("\"descricaoPagamento\": \"%1\",\r\n").arg(descricao)
        + QStringLiteral("\"valorOriginal\": %1,\r\n").arg(valor.rounded(2).toString(2))
        + QStringLiteral("\"dataVencimento\": \"%1\"\r\n").arg(vencimento.toString(QStringLiteral("yyyy-MM-dd")))
        + QStringLiteral("}\r\n");
    const QByteArray bytes = fw::win1252::encode(texto);

    QFile arquivo(CaminhoRequisicaoPix());
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) falha(arquivo, QStringLiteral("criar"));
    if (arquivo.write(bytes) != bytes.size() || !arquivo.flush()) falha(arquivo, QStringLiteral("gravar"));
    arquivo.close();
    if (arquivo.error() != QFileDevice::NoError) falha(arquivo, QStringLiteral("fechar"));
}

bool IniciaFerramentaPix()
{
#ifdef Q_OS_WIN
    return QProcess::startDetached(QStringLiteral("cmd.exe"), {QStringLiteral("/c"), QStringLiteral("pixpix.bat")}, DiretorioSistema);
#else
    return IniciaProgramaSeparado(QStringLiteral("sh"), {QStringLiteral("pixpix.bat")}, DiretorioSistema) != 0;
#endif
}

RequisicaoPix RequisicaoDaCobranca(const DadosCobranca& dados, const DocumentoGerado& documento)
{
    return {documento.CodigoBarras, dados.Descricao, dados.Valor, dados.Vencimento};
}

bool GravaCobrancaComPix(const std::function<void()>& gravaLinha, const RequisicaoPix& requisicao, bool linhaPaga)
{
    gravaLinha();
    return EnviaRequisicaoPix(requisicao, linhaPaga);
}

bool EnviaRequisicaoPix(const RequisicaoPix& requisicao, bool linhaPaga)
{
    if (linhaPaga || requisicao.CodigoBarras.isEmpty()) return false;
    try {
        GravaRequisicaoPix(requisicao.CodigoBarras, requisicao.Descricao, requisicao.Valor, requisicao.Vencimento);
    } catch (const fw::Error&) {
        return false;
    }
    return IniciaFerramentaPix();
}

}  // namespace core
