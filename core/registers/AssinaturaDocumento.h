#pragma once
#include <QDate>
#include <QString>

namespace fw::data {
class Connection;
}

namespace core {

// The document kinds of ASSINATURAS, one flag column each ("ASSINA" or "NÃO ASSINA").
enum class DocumentoAssinado {
    Oficio, Declaracao, ITBI, Habitese, NotaFiscal, TLF, Taxi, Certidao, TaxaCemiterio, GuiaSepultamento,
    NotaAvulsa, AlvaraConstrucao, AlvaraDemolicao, AlvaraDesmembramento, AlvaraLoteamento, AlvaraReforma,
    AlvaraOutros, LotesVendas
};
QString ColunaAssinatura(DocumentoAssinado documento);

// Where the signature goes: the one place of a single-signature document, or the upper or lower place of a
// two-signature document (LADO "ACIMA" / "ABAIXO").
enum class LocalAssinatura { Unico, Acima, Abaixo };

struct Signatario {
    bool encontrado = false;
    QString id, nome, funcao, registro;
    QDate desde;  // D_CADASTRO
};

// Who signs a document of that kind printed for the reference date: among the rows that sign it
// ("ASSINA") from a D_CADASTRO not after the date (and, for a place of a two-signature document, with that
// LADO), the one with the latest D_CADASTRO. For the lower place, rows of the same date go to the FUNCAO that
// sorts last; remaining ties go to the highest code.
Signatario BuscaSignatario(fw::data::Connection& conexao, DocumentoAssinado documento, const QDate& referencia,
                           LocalAssinatura local = LocalAssinatura::Unico);

}  // namespace core
