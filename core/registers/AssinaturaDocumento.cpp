#include "core/registers/AssinaturaDocumento.h"
#include "framework/Error.h"
#include "framework/data/Connection.h"
#include <QSqlError>
#include <QSqlQuery>

namespace core {

QString ColunaAssinatura(DocumentoAssinado documento)
{
    switch (documento) {
    case DocumentoAssinado::Oficio: return QStringLiteral("OFICIO");
    case DocumentoAssinado::Declaracao: return QStringLiteral("DECLARACAO");
    case DocumentoAssinado::ITBI: return QStringLiteral("ITBI");
    case DocumentoAssinado::Habitese: return QStringLiteral("HABITESE");
    case DocumentoAssinado::NotaFiscal: return QStringLiteral("NOTAFISCAL");
    case DocumentoAssinado::TLF: return QStringLiteral("TLF");
    case DocumentoAssinado::Taxi: return QStringLiteral("TAXI");
    case DocumentoAssinado::Certidao: return QStringLiteral("CERTIDAO");
    case DocumentoAssinado::TaxaCemiterio: return QStringLiteral("TAXACEMITERIO");
    case DocumentoAssinado::GuiaSepultamento: return QStringLiteral("GUIASEPULTAMENTO");
    case DocumentoAssinado::NotaAvulsa: return QStringLiteral("NOTAAVULSA");
    case DocumentoAssinado::AlvaraConstrucao: return QStringLiteral("ALVARA_CONSTRUCAO");
    case DocumentoAssinado::AlvaraDemolicao: return QStringLiteral("ALVARA_DEMOLICAO");
    case DocumentoAssinado::AlvaraDesmembramento: return QStringLiteral("ALVARA_DESMEMBRAMENTO");
    case DocumentoAssinado::AlvaraLoteamento: return QStringLiteral("ALVARA_LOTEAMENTO");
    case DocumentoAssinado::AlvaraReforma: return QStringLiteral("ALVARA_REFORMA");
    case DocumentoAssinado::AlvaraOutros: return QStringLiteral("ALVARA_OUTROS");
    case DocumentoAssinado::LotesVendas: return QStringLiteral("LOTESVENDAS");
    }
    return {};
}

Signatario BuscaSignatario(fw::data::Connection& conexao, DocumentoAssinado documento, const QDate& referencia,
                           LocalAssinatura local)
{
    // The flag column comes from the fixed list above; every value is bound.
    QString sql = QStringLiteral("SELECT FIRST 1 IDASSINATURA, NOME, FUNCAO, REGISTRO, D_CADASTRO FROM ASSINATURAS "
                                 "WHERE %1 = ? AND D_CADASTRO <= ?")
                      .arg(ColunaAssinatura(documento));
    if (local != LocalAssinatura::Unico) sql += QStringLiteral(" AND LADO = ?");
    sql += QStringLiteral(" ORDER BY D_CADASTRO DESC");
    if (local == LocalAssinatura::Abaixo) sql += QStringLiteral(", FUNCAO DESC");
    sql += QStringLiteral(", IDASSINATURA DESC");

    fw::data::Cursor q = conexao.prepareStatement(sql);
    q.addBindValue(QStringLiteral("ASSINA"));
    q.addBindValue(referencia);
    if (local != LocalAssinatura::Unico)
        q.addBindValue(local == LocalAssinatura::Acima ? QStringLiteral("ACIMA") : QStringLiteral("ABAIXO"));
    q.run();
    Signatario s;
    if (q.next())
        s = {true, q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
             q.value(4).toDate()};
    return s;
}

}  // namespace core
