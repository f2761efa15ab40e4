#pragma once
#include "core/charges/DocumentoCobranca.h"
#include "framework/money/Decimal.h"
#include <QDate>
#include <QString>
#include <functional>

// The PIX request handed to the outside tool behind "pixpix.bat", which leaves a QR picture per bar code.
// Paths are built from core::DiretorioSistema; the program creates none of the folders.
namespace core {

struct RequisicaoPix {
    QString CodigoBarras;
    QString Descricao;
    fw::Money Valor;
    QDate Vencimento;
};

// pix-arrecacao-bb/qrcode/envio.json under the working folder.
QString CaminhoRequisicaoPix();
// pix-arrecacao-bb/qrcode/gerado/<bar code>.png: where the slips look for the QR picture.
QString CaminhoQRCode(const QString& codigoBarras);

// Writes envio.json (six CRLF lines, Windows-1252), replacing the previous request.
// Throws fw::Error on any failure to create, write or close the file.
void GravaRequisicaoPix(const QString& codigoBarras, const QString& descricao, const fw::Money& valor, const QDate& vencimento);
// Starts "pixpix.bat" from the working folder and does not wait for it; false when it could not be started.
bool IniciaFerramentaPix();

// The request of a charge row whose document was just built.
RequisicaoPix RequisicaoDaCobranca(const DadosCobranca& dados, const DocumentoGerado& documento);

// The request of a charge row already stored: none for a paid row or a row without bar code; a request that
// cannot be written starts nothing and is not reported. True when the tool was started.
bool EnviaRequisicaoPix(const RequisicaoPix& requisicao, bool linhaPaga);
// The end of a charge save: `gravaLinha` posts and applies the row (an error it throws ends the save and
// propagates); only when it returned, the request as EnviaRequisicaoPix sends it.
bool GravaCobrancaComPix(const std::function<void()>& gravaLinha, const RequisicaoPix& requisicao, bool linhaPaga);

}  // namespace core
