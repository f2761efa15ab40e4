#pragma once
#include <QByteArray>
#include <QDate>
#include <QDialog>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
namespace fw::data {
class Connection;
}

// The scripts that load the municipality's taxpayers, properties and TLF charges into the web portal: the DELETE
// of the organisation's rows of a portal table, then one INSERT per record.
namespace reports {

// A value of a portal statement: empty or "NULL" gives the bare keyword NULL, anything else goes between single
// quotes with its quotes doubled, so that an engine reads it the same whether or not a backslash escapes there: a
// backslash becomes "/", a line break (CR LF, or either alone) or any other control character a blank, so that every
// statement stays on its line; `semAcentos` columns lose their accents.
QString ValorScript(const QString& texto, bool semAcentos = false);
// A date of a portal statement: 'yyyy-mm-dd', or NULL when there is none.
QString DataScript(const QDate& data);

// "<stem>_<ddmmyyyy>_<municipality>.sql"; only what a path cannot hold ("/" and NUL) becomes "-".
QString NomeScriptPortal(const QString& radical, const QDate& hoje, const QString& prefeitura);

// A column of a portal table and where its value comes from.
struct ColunaPortal {
    enum class Valor {
        Lido,        // the next column of the records query, as text
        SemAcentos,  // the same without accents
        Data,        // the next column, a date
        Orgao,       // the organisation's three-digit code
        Fixo,        // `fixo`, the same on every row
        Negativa,    // 'S' when the record's certificate is negative, else 'N'
    };
    QString nome;
    Valor valor = Valor::Lido;
    QString fixo;
};

// Whose certificates decide `negativa`.
enum class CertidaoPortal { Nenhuma, Contribuinte, Imovel };

// A portal table: its columns in statement order and the query of its records, whose columns are the read ones in
// the same order, the record's key (the taxpayer's or the property's) first.
struct TabelaPortal {
    QString tabela;
    std::vector<ColunaPortal> colunas;
    QString consulta;
    CertidaoPortal certidao = CertidaoPortal::Nenhuma;
};

// Every taxpayer with a CPF or CNPJ stored in full, into `certidoes`.
TabelaPortal TabelaCertidoes();
// Every property with its owner and street, the municipality's city and state, into `certidoes_imoveis`.
TabelaPortal TabelaCertidoesImoveis();
// Every TLF charge with its inscription and taxpayer into `alvaras`; `ativo` 'S' when paid.
TabelaPortal TabelaAlvaras();

// A script being made: the records read, then the statements composed one by one.
class ScriptPortal {
public:
    ScriptPortal(TabelaPortal tabela, int codigoCliente);

    // Reads the records. Throws fw::data::DatabaseError.
    void leRegistros(fw::data::Connection& conexao);
    // Reads, in one grouped query, whose certificate is positive on `hoje` (the working year and the five before
    // it, as the program's certificates decide). Throws fw::data::DatabaseError.
    void leCertidoes(fw::data::Connection& conexao, const QDate& hoje);

    const TabelaPortal& tabela() const { return tabela_; }
    int registros() const { return int(registros_.size()); }
    QString chave(int registro) const { return registros_[size_t(registro)].value(0).toString(); }
    QString exclusao() const;
    QString inclusao(int registro) const;

private:
    TabelaPortal tabela_;
    QString orgao_;
    std::vector<QVector<QVariant>> registros_;
    QSet<QString> positivas_;
};

// A statement line in the code page of the file. Throws fw::Error naming the statement when a character has no
// byte in it.
QByteArray LinhaScript(const QString& comando);

// What the three publishing dialogs differ in.
struct Publicacao {
    QString objeto, titulo, pasta, radical, pergunta, mensagemFinal;
    TabelaPortal (*tabela)();
};

// The publishing dialog: asks, names the file, reads the records ("Dados - " + table), writes the statements
// ("Publicando - " + table) with the gauge moving per record, and puts the file in place only when whole.
class DialogoPublicacao : public QDialog {
public:
    DialogoPublicacao(QWidget* owner, const Publicacao& publicacao);

    QLabel* LInformando;
    QProgressBar* Gauge1;
    QPushButton* BBota;
    QPushButton* Botao_Fechar;

    void BBotaClick();
    QString arquivoGerado() const { return arquivoGerado_; }

private:
    void publica();

    Publicacao publicacao_;
    QString arquivoGerado_;
};

}  // namespace reports

// "Publicar Certidões ON-LINE": every taxpayer and whether a negative certificate can be issued.
class TFrm_PublicarCertidao : public reports::DialogoPublicacao {
public:
    explicit TFrm_PublicarCertidao(QWidget* owner = nullptr);
};

// "Publicar Certidões de Imóveis ON-LINE": every property and whether a negative certificate can be issued.
class TFrm_PublicarCertidaoImovel : public reports::DialogoPublicacao {
public:
    explicit TFrm_PublicarCertidaoImovel(QWidget* owner = nullptr);
};

// "Publicar TLF - ON-LINE": every TLF charge.
class TFrm_PublicarTLF : public reports::DialogoPublicacao {
public:
    explicit TFrm_PublicarTLF(QWidget* owner = nullptr);
};
