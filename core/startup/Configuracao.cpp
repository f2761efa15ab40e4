/*
 * Turns clientes.ini into the global configuration record of core/Globals.h.
 * InicializaConfiguracao sets the working folder, reads one section of the file line by line,
 * writes the fixed fields, blanks the client fields and then, if the code read has a row in
 * kClientes, fills them from that row, with three optional keys of the file taking precedence. A
 * file that gives no usable code does not stop this sequence: the reason stays in recusaArquivo
 * and codigoLido, which each run rewrites. MotivoRecusaInicio turns that state into the message
 * for the user, so it has to be called after InicializaConfiguracao and speaks of its last run.
 */
#include "core/startup/Configuracao.h"
#include "core/Globals.h"
#include "framework/Error.h"
#include "framework/files/LineReader.h"
#include "framework/files/Paths.h"
#include "framework/text/Win1252.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace core {
namespace {

const QString kArquivoClientes = QStringLiteral("clientes.ini");
const QString kSecaoCliente = QStringLiteral("dados_cliente");

QString codigoLido;       // the text of the key codigo, to tell a code that is not a number from code 0
QString recusaArquivo;    // why clientes.ini gave no code the program can start with; empty when it gave one

// The longest line of clientes.ini read: its keys are a few dozen characters.
constexpr qsizetype kColunasMaximasIni = 4096;

const QString kEmUtf16 = QStringLiteral("O arquivo foi salvo em UTF-16 (\"Unicode\" do Bloco de Notas): salve-o como "
                                         "ANSI ou UTF-8.");

// Notepad's "Unicode" without its mark (the line reader refuses the marked one): every other byte zero and the
// others not.
bool emUtf16(QByteArrayView primeiraLinha)
{
    // A single byte cannot show the alternation: for "a" the odd positions would stay "all zero"
    // with nothing tested, and the line would pass for UTF-16.
    if (primeiraLinha.size() < 2) return false;
    bool paresZero = true, imparesZero = true;
    // The bytes 5B 00 64 00 leave imparesZero true and paresZero false, so the two differ; 00 5B
    // 00 64 gives the reverse. Ordinary text clears both flags and they end equal.
    for (qsizetype i = 0; i < primeiraLinha.size(); ++i) (i % 2 ? imparesZero : paresZero) &= primeiraLinha[i] == '\0';
    return paresZero != imparesZero;  // all zero is no text at all
}

// The keys of one section of an INI file, fed one line at a time, names in lower case. The first occurrence of a
// section and of a key counts; blanks around names and values and one pair of quotes around a value are dropped;
// ';' starts a comment.
class SecaoIni {
public:
    explicit SecaoIni(const QString& secao) : secao_(secao) {}
    // Lines have to come in file order, since a key line is judged by the last header seen before
    // it.
    void acrescenta(QString linha)
    {
        linha = linha.trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';'))) return;
        if (linha.startsWith(QLatin1Char('['))) {
            const int fim = linha.indexOf(QLatin1Char(']'));
            // With "[abc]" fim is 4 and mid(1, 3) gives "abc". Without the closing bracket the
            // length -1 takes the rest of the line, so "[dados_cliente" still opens the section.
            const QString nome = linha.mid(1, fim < 0 ? -1 : fim - 1).trimmed();
            const bool mesma = nome.compare(secao_, Qt::CaseInsensitive) == 0;
            // Uses secaoVista_ before the next line sets it; in the other order the first
            // occurrence would already count as a repeat and no key would be taken. A second
            // header of the same name gives false here, so its keys are skipped.
            dentro_ = mesma && !secaoVista_;
            if (mesma) secaoVista_ = true;
            return;
        }
        if (!dentro_) return;
        const int igual = linha.indexOf(QLatin1Char('='));
        // indexOf gives -1 for a line without '=' and 0 for one with no name before it; neither is
        // a key.
        if (igual <= 0) return;
        const QString chave = linha.left(igual).trimmed().toLower();
        // Splits at the first '=' and keeps later ones, so "nome=a=b" gives the value "a=b".
        QString valor = linha.mid(igual + 1).trimmed();
        // The size test keeps a lone quote from serving as both the opening and the closing one.
        // Blanks inside the quotes survive, because trimming came before this step.
        if (valor.size() >= 2 && valor.startsWith(QLatin1Char('"')) && valor.endsWith(QLatin1Char('"')))
            valor = valor.mid(1, valor.size() - 2);
        // An empty value also takes the name: "codigo=" followed by "codigo=8" leaves codigo
        // empty.
        if (!chave.isEmpty() && !chaves_.contains(chave)) chaves_.insert(chave, valor);
    }
    const QHash<QString, QString>& chaves() const { return chaves_; }

private:
    QString secao_;
    // dentro_ changes with every header, while secaoVista_ stays true once set; together they
    // limit the keys to the first section of that name.
    bool dentro_ = false, secaoVista_ = false;
    QHash<QString, QString> chaves_;
};

// An optional sign and decimal digits that fit an int; anything else is not an integer.
std::optional<int> inteiro(const QString& texto)
{
    bool ok = false;
    // Base 10 is given so that "010" is 10 and "0x10" is refused. "10.5" and numbers beyond the
    // range of int also leave ok false.
    const int valor = texto.toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return valor;
}

// The order is that of the rows of kClientes, and the users read this list in the refusal
// messages.
QString listaCodigos()
{
    QStringList codigos;
    for (int codigo : CodigosClientesConfigurados()) codigos << QString::number(codigo);
    return codigos.join(QStringLiteral(", "));
}

QString comoCorrigir()
{
    return QStringLiteral("Informe na chave codigo da seção [dados_cliente] um dos códigos de cliente configurados: %1.")
        .arg(listaCodigos());
}

QString naoETexto(int linhaBinaria)
{
    return QStringLiteral("O arquivo não é texto: a linha %1 tem caracteres de controle.").arg(linhaBinaria);
}

// What one reading of the file gave, before anything reaches the globals. The initial values stand
// for keys that are missing or, in the numeric ones, hold no integer.
struct LeituraClientes {
    int codigo = 0;
    QString nome;
    bool web = false;
    bool rede = false;
    QString ipnome;
    // Keys that replace a built-in setting when present.
    QString rcb800Codigo6, rcb800Codigo4, rcb800Codigo9;
};

// The keys of [dados_cliente], the file read one line at a time. A file that is missing, a folder, unreadable or
// holds a line no key could be gives none; one that holds no code gives the keys it has. Either sets recusaArquivo.
QHash<QString, QString> chavesDoCliente(const QString& caminho)
{
    // For messages only; the file itself is opened by caminho.
    const QString mostrado = QDir::toNativeSeparators(caminho);
    const QFileInfo info(caminho);
    // Asked before exists(), which is true for a folder too: in the other order a folder would not
    // be reported as one.
    if (info.isDir()) {
        // The arg overload with several arguments fills its markers in one pass, so a "%2" that
        // happens to be in the path is left as it is. Chained calls would replace it.
        recusaArquivo = QStringLiteral("Atenção, o arquivo de configuração\n%1\né uma pasta, não um arquivo.\n\n"
                                       "Crie no lugar dela o arquivo com a seção [dados_cliente] e a chave codigo com um "
                                       "dos códigos de cliente configurados: %2.")
                            .arg(mostrado, listaCodigos());
        return {};
    }
    if (!info.exists()) {
        recusaArquivo = QStringLiteral("Atenção, arquivo de configuração não encontrado:\n%1\n\n"
                                       "Crie o arquivo com a seção [dados_cliente] e a chave codigo com um dos códigos de "
                                       "cliente configurados: %2.")
                            .arg(mostrado, listaCodigos());
        return {};
    }
    // Opened just to learn whether reading is allowed, so that this case gets its own message. The
    // QFile belongs to the if statement and is closed before LineReader opens the same path.
    if (QFile teste(caminho); !teste.open(QIODevice::ReadOnly)) {
        recusaArquivo = QStringLiteral("Atenção, o arquivo de configuração\n%1\nnão pode ser lido: sem permissão de "
                                       "leitura, ou em uso por outro programa.\n\n%2")
                            .arg(mostrado, comoCorrigir());
        return {};
    }
    SecaoIni secao(kSecaoCliente);
    QString porque;
    int linhaBinaria = 0;
    bool vazio = true;
    try {
        fw::files::LineReader leitor(caminho, kColunasMaximasIni);
        while (leitor.next()) {
            // Tested before the line is fed to secao, which therefore holds no key when the loop
            // is left here.
            if (leitor.number() == 1 && emUtf16(leitor.bytes())) {
                porque = kEmUtf16;
                break;
            }
            // Keeps the number of the first such line, 0 meaning none so far. The loop goes on,
            // because a codigo found on a later line still makes the file acceptable.
            if (!linhaBinaria && leitor.lineLooksBinary()) linhaBinaria = leitor.number();
            // in Windows-1252 or UTF-8, as a Windows editor saves it (LineReader tells which)
            const QString& linha = leitor.line();
            // Stays true as long as the lines hold nothing but blanks, and also when the file has
            // no line.
            vazio = vazio && linha.trimmed().isEmpty();
            secao.acrescenta(linha);
        }
    } catch (const fw::files::Utf16Text&) {
        porque = kEmUtf16;
    } catch (const fw::Error& erro) {  // a line longer than any key, or text after the end-of-file mark
        // A file already seen to be no text is told as such, whatever follows its first line of control characters.
        if (!linhaBinaria) {
            // The reader's message already names the file and the line, so mostrado is not added.
            // The keys collected so far are dropped: a codigo=10 ahead of an overlong line does
            // not count.
            recusaArquivo = QStringLiteral("Atenção, o arquivo de configuração não pode ser lido:\n%1\n\n%2")
                                .arg(erro.message(), comoCorrigir());
            return {};
        }
        porque = naoETexto(linhaBinaria);
    }
    // The one return that leaves recusaArquivo empty. value() gives an empty string for an absent
    // key, so a missing codigo and an empty one are treated alike; whether the code is a number is
    // left to MotivoRecusaInicio.
    if (porque.isEmpty() && !secao.chaves().value(QStringLiteral("codigo")).isEmpty()) return secao.chaves();
    // A reason found earlier is kept. Otherwise control characters are named first, then an empty
    // file, and the missing key is what remains.
    if (porque.isEmpty())
        porque = linhaBinaria ? naoETexto(linhaBinaria)
                 : vazio      ? QStringLiteral("O arquivo está vazio.")
                              : QStringLiteral("A seção [dados_cliente] não tem a chave codigo preenchida.");
    recusaArquivo = QStringLiteral("Atenção, nenhum código de cliente pôde ser lido de\n%1\n%2\n\n%3")
                        .arg(mostrado, porque, comoCorrigir());
    // The keys go back even though the file is refused, so a file with nome but no codigo still
    // sets NomeCliente.
    return secao.chaves();
}

LeituraClientes leClientesIni(const QString& caminho)
{
    LeituraClientes lido;
    // chavesDoCliente writes recusaArquivo only when it refuses the file, so without this a
    // message from an earlier run would survive a good reading.
    recusaArquivo.clear();
    const QHash<QString, QString> chaves = chavesDoCliente(caminho);
    codigoLido = chaves.value(QStringLiteral("codigo"));
    // Text that is not an integer becomes 0, a code without a row in kClientes, so it ends up as
    // an unconfigured client. codigoLido keeps the text for the message.
    lido.codigo = inteiro(codigoLido).value_or(0);
    lido.nome = chaves.value(QStringLiteral("nome"));
    // Any integer other than zero switches the mode on, so 2 and -3 do. "true", "sim" and an empty
    // value are not integers and leave it off.
    lido.web = inteiro(chaves.value(QStringLiteral("web"))).value_or(0) != 0;
    lido.rede = inteiro(chaves.value(QStringLiteral("rede"))).value_or(0) != 0;
    lido.ipnome = chaves.value(QStringLiteral("ipnome"));
    lido.rcb800Codigo6 = chaves.value(QStringLiteral("rcb800_codigo6"));
    lido.rcb800Codigo4 = chaves.value(QStringLiteral("rcb800_codigo4"));
    lido.rcb800Codigo9 = chaves.value(QStringLiteral("rcb800_codigo9"));
    return lido;
}

// What a client code changes in the system's behaviour.
struct Comportamento {
    // The rows of kClientes fill these fields by position, so a field inserted in the middle
    // shifts the values after it. The pointers refer to string literals, which last as long as the
    // program.
    const char* codigoBanco;
    bool usaBoletoSICAP;
    bool vencimentoAnoMesDia;
    const char* localPagamento;
    const char* complementoLocalPagamento;
    bool comInstrucaoAtraso;
    int primeiroAnoTrabalho;  // periods run from 12/ultimoAnoTrabalho down to 12/primeiroAnoTrabalho
    int ultimoAnoTrabalho;
    // Has a default so that rows may leave it out; code 22 is the one that sets it, to 871.
    int primeiroNumeroNotaAvulsa = 1;  // number of the first service invoice
};

// The installation's own identity. SAMPLE DATA: fictitious organisations, CNPJs, addresses and agreements,
// to be replaced by the real values of each installation.
struct DadosInstalacao {
    const char* nomePrefeitura;
    // May be empty; codes 1 and 26 are the rows that give one.
    const char* nomePrefeituraAbreviado;
    const char* cnpj;
    const char* estado;
    const char* endereco;
    const char* bairro;
    const char* cidade;
    const char* uf;
    const char* cep;
    const char* telefone;
    const char* convenioArrecadacao;
    const char* agenciaCodigoCedente;
    // A single character, turned into a one-character string by defineDadosCliente.
    char digitoContaBradesco;
    // The debit-list agreement with Banco do Brasil (6, 4 and 9 digits); none where not given.
    const char* rcb800Codigo6 = "";
    const char* rcb800Codigo4 = "";
    const char* rcb800Codigo9 = "";
};

// One row of the table: the code that is looked up, how the system behaves for it, and whose
// installation it is.
struct ClienteEmbutido {
    int codigo;
    Comportamento comportamento;
    DadosInstalacao dados;
};

const char* const kPagavelBB = "Pagável no Banco do Brasil";
const char* const kPagavelCaixa = "Pagável na Caixa Econômica Federal";

// Keep the rows in ascending order of codigo and each code once: the list of valid codes is built
// in this order and the header promises it ascending, while clienteEmbutido stops at the first
// match. The rows for bank 001 give the three rcb800 values; the others leave them at their empty
// defaults.
const ClienteEmbutido kClientes[] = {
    {1, {"104", true, false, "Pagável CAIXA ECONÔMICA, Banco do Brasil", "E Banco do Brasil", true, 2017, 2022},
     {"Prefeitura Municipal de Vila Amostra", "PM VILA AMOSTRA", "99.010.001/0001-84", "Estado de Minas Gerais",
      "Praça da Matriz, 100 - Centro", "Centro", "Vila Amostra", "MG", "39000-001", "(38) 3000-0001", "9001",
      "0001 / 000000", '1'}},
    {8, {"104", false, true, kPagavelCaixa, "", false, 2017, 2020},
     {"Prefeitura Municipal de Campo Exemplo", "", "99.080.002/0001-03", "Estado de Pernambuco",
      "Rua do Comércio, 8", "Centro", "Campo Exemplo", "PE", "56000-008", "(87) 3000-0008", "9008",
      "0008 / 000000", '8'}},
    {10, {"001", false, true,
          "Pagável no Banco do Brasil, Banco Popular do Brasil e Agente Arrecadador do Banco do Brasil", "", true,
          2017, 2022},
     {"Prefeitura Municipal de Demonstração", "", "99.100.003/0001-64", "Estado de Sergipe",
      "Avenida Principal, 10", "Centro", "Demonstração", "SE", "49000-010", "(79) 3000-0010", "9010",
      "0010-1 / 10010-1", '0',
      "900010", "8010", "700000010"}},
    {12, {"104", false, true, kPagavelCaixa, "", false, 2017, 2022},
     {"Prefeitura Municipal de Serra Modelo", "", "99.120.004/0001-70", "Estado de Alagoas", "Rua Nova, 12",
      "Centro", "Serra Modelo", "AL", "57000-012", "(82) 3000-0012", "9012", "0012 / 000000", '2'}},
    {13, {"104", true, true, kPagavelCaixa, "", false, 2017, 2022},
     {"Prefeitura Municipal de Lagoa Fictícia", "", "99.130.005/0001-04", "Estado de Goiás",
      "Praça Cívica, 13", "Centro", "Lagoa Fictícia", "GO", "75000-013", "(62) 3000-0013", "9013",
      "0013 / 000000", '3'}},
    {16, {"001", false, false, kPagavelBB, "", false, 2017, 2022},
     {"Prefeitura Municipal de Porto Ensaio", "", "99.160.006/0001-93", "Estado de Santa Catarina",
      "Rua do Porto, 16", "Centro", "Porto Ensaio", "SC", "88000-016", "(48) 3000-0016", "9016",
      "0016-6 / 10016-6", '6',
      "900016", "8016", "700000016"}},
    {17, {"104", true, false, kPagavelCaixa, "", false, 2017, 2022},
     {"Prefeitura Municipal de Rio Protótipo", "", "99.170.007/0001-19", "Estado de São Paulo", "",
      "Centro", "Rio Protótipo", "SP", "19000-017", "", "9017", "0017 / 000000", '7'}},
    {19, {"001", true, true, kPagavelBB, "", false, 2013, 2022},
     {"Prefeitura Municipal de Alto Teste", "", "99.190.008/0001-25", "Estado de Rondônia",
      "Avenida Brasil, 19", "Centro", "Alto Teste", "RO", "76800-019", "(69) 3000-0019", "9019",
      "0019-9 / 10019-9", '9',
      "900019", "8019", "700000019"}},
    {20, {"104", false, true, kPagavelCaixa, "", false, 2017, 2022},
     {"Prefeitura Municipal de Boa Simulação", "", "99.200.009/0001-03", "Estado de Roraima",
      "Rua Central, 20", "Centro", "Boa Simulação", "RR", "69300-020", "(95) 3000-0020", "9020",
      "0020 / 000000", '0'}},
    {22, {"001", false, true, kPagavelBB, "", true, 2017, 2022, 871},
     {"Prefeitura Municipal de São Padrão", "", "99.220.010/0001-08", "Estado de Mato Grosso",
      "Praça da Bandeira, 22", "Centro", "São Padrão", "MT", "78000-022", "(65) 3000-0022", "9022",
      "0022-2 / 10022-2", '2',
      "900022", "8022", "700000022"}},
    {23, {"104", true, true, kPagavelCaixa, "", false, 2017, 2022},
     {"Prefeitura Municipal de Nova Referência", "", "99.230.011/0001-25", "Estado de Pernambuco",
      "Rua da Estação, 23", "Centro", "Nova Referência", "PE", "55000-023", "(81) 3000-0023", "9023",
      "0023 / 000000", '3'}},
    {24, {"001", true, false, kPagavelBB, "", false, 2017, 2022},
     {"Prefeitura Municipal de Vale Hipotético", "", "99.240.012/0001-50", "Estado de Minas Gerais",
      "Rua Direita, 24", "Centro", "Vale Hipotético", "MG", "35000-024", "(33) 3000-0024", "9024",
      "0024-4 / 10024-4", '4',
      "900024", "8024", "700000024"}},
    {25, {"001", false, false, kPagavelBB, "", false, 2013, 2022},
     {"Prefeitura Municipal de Ponte Ilustrativa", "", "99.250.013/0001-86", "Estado de Alagoas",
      "Avenida do Rio, 25", "Centro", "Ponte Ilustrativa", "AL", "57300-025", "(82) 3000-0025", "9025",
      "0025-5 / 10025-5", '5',
      "900025", "8025", "700000025"}},
    {26, {"104", true, true,
          "Pagamento CAIXA ECONÔMICA FEDERAL, Casas Lotericas, Caixa aqui e Internet Banking", "E Banco do Brasil",
          true, 2017, 2022},
     {"Prefeitura Municipal de Cachoeira Amostral", "PM CACHOEIRA AMOSTRAL", "99.260.014/0001-01",
      "Estado de Sergipe", "Rua da Cachoeira, 26", "Centro", "Cachoeira Amostral", "SE", "49500-026",
      "(79) 3000-0026", "9026", "0026 / 000000", '6'}},
};

const ClienteEmbutido* clienteEmbutido(int codigo)
{
    // Iterates by reference, which the returned address depends on: it points into kClientes and
    // stays valid for the whole run. A copy would be gone on return.
    for (const ClienteEmbutido& cliente : kClientes)
        if (cliente.codigo == codigo) return &cliente;
    return nullptr;
}

// Reads the bytes of the literals as UTF-8, so the accents in the table come out right only if the
// compiler stores narrow strings in that encoding.
QString texto(const char* utf8) { return QString::fromUtf8(utf8); }

// Sets what does not depend on the client code. It also puts the report type, the filter and the
// selected fields back to their start values, so running it again discards choices made since.
void defineCamposFixos()
{
    TituloSistema = QStringLiteral("Fiscora - 2022");
    NomeEmpresaSuporte = QStringLiteral("Fiscora");
    SenhaManutencao = QStringLiteral("KRAVOTELMINO");
    SenhaManutencaoAvancada = QStringLiteral("KRAVOTELMINO_BIRQU");
    TipoRelatorio = 0;
    BancoBaixa = 0;
    NomeBancoBrasil = QStringLiteral("Banco do Brasil");
    NomeBancoNordeste = QStringLiteral("Banco do Nordeste");
    NomeCaixa = QStringLiteral("Caixa Econômica Federal");
    NomeBradesco = QStringLiteral("Bradesco");
    MesTrabalho = QStringLiteral("01");
    AnoTrabalho = QStringLiteral("2022");
    // These five literals match what DefineAnosDivida computes from an AnoTrabalho of 2022, so the
    // two have to change together.
    AnoDivida1 = QStringLiteral("2017");
    AnoDivida2 = QStringLiteral("2018");
    AnoDivida3 = QStringLiteral("2019");
    AnoDivida4 = QStringLiteral("2020");
    AnoDivida5 = QStringLiteral("2021");
    FiltroTributo = TributoTodos;
    UsoImovel = {QStringLiteral("01 - RESIDENCIAL"), QStringLiteral("02 - COMERCIAL"), QStringLiteral("03 - INDUSTRIAL"),
                 QStringLiteral("04 - SERVIÇOS"), QStringLiteral("05 - OUTRAS ATIVIDADES")};
    // Bar-font glyph of each digit pair: codes 48..97, then 192..241 of Windows-1252.
    for (int v = 0; v < 100; ++v) {
        // 49 gives 48 + 49 = 97, "a"; 50 jumps to 142 + 50 = 192, "À"; 99 gives 241, "ñ". The jump
        // skips the codes from 98 to 191.
        const int codigo = v < 50 ? 48 + v : 142 + v;
        CaracteresBarras[v] = fw::win1252::decode(QByteArray(1, static_cast<char>(codigo)));
    }
    ChaveSenha = kChaveSenha;
    CamposSelecionados.fill(QString());
}

// Covers the fields that defineDadosCliente sets, so that a code without a row does not keep the
// values of the client loaded before. A field added there has to be added here as well.
void limpaDadosCliente()
{
    for (QString* campo : {&NomePrefeitura, &NomePrefeituraAbreviado, &CNPJPrefeitura, &EstadoPrefeitura,
                           &EnderecoPrefeitura, &BairroPrefeitura, &CidadePrefeitura, &UFPrefeitura, &CEPPrefeitura,
                           &TelefonePrefeitura, &SetorPrefeitura, &AnoExercicio, &CodigoBanco, &ConvenioArrecadacao,
                           &CodigoBeneficiario, &AgenciaCodigoCedente, &LocalPagamento, &ComplementoLocalPagamento,
                           &InstrucaoAtraso, &AgenciaBradesco, &CarteiraBradesco, &ContaBradesco,
                           &DigitoContaBradesco, &CodigoEmpresaBradesco, &ReceitaIRenda, &ReceitaOutrasTaxas,
                           &ReceitaISSQN, &ReceitaAlvaras, &ReceitaIPTU, &ReceitaHabitese, &ReceitaITBI,
                           &ReceitaCemiterio, &ReceitaFeira, &ReceitaTLF, &CorFaixa1, &CorFaixa2, &CorCabecalho,
                           &CorDestaque, &NomeServidor, &SeparadorServidor, &ConvenioRcb800Codigo6,
                           &ConvenioRcb800Codigo4, &ConvenioRcb800Codigo9})
        campo->clear();
    UsaBoletoSICAP = false;
    VencimentoAnoMesDia = false;
    PrimeiroNumeroNotaAvulsa = 1;
    PeriodosTrabalho.clear();
}

void defineDadosCliente(const ClienteEmbutido& cliente, const QString& ipnome)
{
    const Comportamento& c = cliente.comportamento;
    const DadosInstalacao& d = cliente.dados;
    // Set ahead of the rest because InstrucaoAtraso below is built from it.
    AnoExercicio = QStringLiteral("2022");
    NomePrefeitura = texto(d.nomePrefeitura);
    NomePrefeituraAbreviado = texto(d.nomePrefeituraAbreviado);
    CNPJPrefeitura = texto(d.cnpj);
    EstadoPrefeitura = texto(d.estado);
    EnderecoPrefeitura = texto(d.endereco);
    BairroPrefeitura = texto(d.bairro);
    CidadePrefeitura = texto(d.cidade);
    UFPrefeitura = texto(d.uf);
    CEPPrefeitura = texto(d.cep);
    TelefonePrefeitura = texto(d.telefone);
    SetorPrefeitura = QStringLiteral("Setor de Arrecadação");

    CodigoBanco = texto(c.codigoBanco);
    ConvenioArrecadacao = texto(d.convenioArrecadacao);
    CodigoBeneficiario = QStringLiteral("000000");
    AgenciaCodigoCedente = texto(d.agenciaCodigoCedente);
    LocalPagamento = texto(c.localPagamento);
    ComplementoLocalPagamento = texto(c.complementoLocalPagamento);
    // The year at the end comes from AnoExercicio, which makes the date 30/12/2022.
    InstrucaoAtraso = c.comInstrucaoAtraso
        ? QStringLiteral("Em caso de Atraso : Multa 2%, Juros 1% ao Mês - Não Receber após 30/12/") + AnoExercicio
        : QString();
    UsaBoletoSICAP = c.usaBoletoSICAP;
    VencimentoAnoMesDia = c.vencimentoAnoMesDia;
    AgenciaBradesco = QStringLiteral("0000");
    CarteiraBradesco = QStringLiteral("00");
    ContaBradesco = QStringLiteral("0000000");
    DigitoContaBradesco = QString(QLatin1Char(d.digitoContaBradesco));
    CodigoEmpresaBradesco.clear();
    ConvenioRcb800Codigo6 = texto(d.rcb800Codigo6);
    ConvenioRcb800Codigo4 = texto(d.rcb800Codigo4);
    ConvenioRcb800Codigo9 = texto(d.rcb800Codigo9);

    ReceitaIRenda = QStringLiteral("1.1.1.3.03.1.1.0");
    ReceitaOutrasTaxas = QStringLiteral("1.1.2.2.01.1.1.1");
    ReceitaISSQN = QStringLiteral("1.1.1.8.02.3.0.0");
    ReceitaAlvaras = QStringLiteral("1.1.2.1.01.1.1.3");
    ReceitaIPTU = QStringLiteral("1.1.1.8.01.1.0.0");
    ReceitaHabitese = QStringLiteral("1.1.2.1.01.1.1.3");
    ReceitaITBI = QStringLiteral("1.1.1.8.01.4.0.0");
    ReceitaCemiterio = QStringLiteral("1.1.2.2.01.1.1.0");
    ReceitaFeira = QStringLiteral("1.1.2.1.01.1.1.5");
    ReceitaTLF = QStringLiteral("1.1.2.1.01.1.1.0");

    CorFaixa1 = QStringLiteral("clMoneyGreen");
    CorFaixa2 = QStringLiteral("clWhite");
    CorCabecalho = QStringLiteral("clSilver");
    CorDestaque = QStringLiteral("clMoneyGreen");

    // Comes from the file and not from the table, yet it is set here, so ipnome has an effect only
    // with a configured code.
    NomeServidor = ipnome;
    SeparadorServidor = QStringLiteral(":");

    PrimeiroNumeroNotaAvulsa = c.primeiroNumeroNotaAvulsa;
    PeriodosTrabalho.clear();
    // Newest year first: code 8, with 2017 to 2020, gives 12/2020, 12/2019, 12/2018 and 12/2017.
    // Both ends are included.
    for (int ano = c.ultimoAnoTrabalho; ano >= c.primeiroAnoTrabalho; --ano)
        PeriodosTrabalho << QStringLiteral("12/%1").arg(ano);
}

}  // namespace

void InicializaConfiguracao() { InicializaConfiguracao(QDir::currentPath()); }

void InicializaConfiguracao(const QString& diretorio)
{
    // Has to come before ArquivoClientes(), which builds its path from this global. cleanPath also
    // drops a trailing separator.
    DiretorioSistema = QDir::cleanPath(diretorio);
    const LeituraClientes lido = leClientesIni(ArquivoClientes());
    defineCamposFixos();
    CodigoCliente = lido.codigo;
    NomeCliente = lido.nome;
    ModoOnLine = lido.web;
    ModoRede = lido.rede;
    // Done before the lookup, so the early return below leaves the client fields empty while the
    // fixed fields and the code as read are in place.
    limpaDadosCliente();
    const ClienteEmbutido* cliente = clienteEmbutido(CodigoCliente);
    if (!cliente) return;
    defineDadosCliente(*cliente, lido.ipnome);
    // Runs after defineDadosCliente, which would otherwise overwrite these values. Each key
    // replaces just its own field: code 10 with rcb800_codigo4=4321 ends with 900010, 4321 and
    // 700000010.
    for (const auto& [chave, campo] : {std::pair{&lido.rcb800Codigo6, &ConvenioRcb800Codigo6},
                                       std::pair{&lido.rcb800Codigo4, &ConvenioRcb800Codigo4},
                                       std::pair{&lido.rcb800Codigo9, &ConvenioRcb800Codigo9}})
        if (!chave->isEmpty()) *campo = *chave;
}

void DefineAnosDivida()
{
    // toInt gives 0 for text that is not a number, so AnoTrabalho has to hold a year by now. For
    // 2022 the fields run from 2021 in AnoDivida5 back to 2017 in AnoDivida1.
    const int ano = AnoTrabalho.toInt();
    AnoDivida5 = QString::number(ano - 1);
    AnoDivida4 = QString::number(ano - 2);
    AnoDivida3 = QString::number(ano - 3);
    AnoDivida2 = QString::number(ano - 4);
    AnoDivida1 = QString::number(ano - 5);
}

const QList<int>& CodigosClientesConfigurados()
{
    // Built from kClientes at the first call and kept, so the reference handed out stays valid and
    // a new row appears here by itself.
    static const QList<int> codigos = [] {
        QList<int> lista;
        for (const ClienteEmbutido& cliente : kClientes) lista << cliente.codigo;
        return lista;
    }();
    return codigos;
}

bool ClienteConfigurado(int codigo) { return clienteEmbutido(codigo) != nullptr; }

// Follows DiretorioSistema, so the path changes when InicializaConfiguracao is given another
// folder.
QString ArquivoClientes() { return CaminhoSistema(kArquivoClientes); }

QString MotivoRecusaInicio()
{
    const QString arquivo = QDir::toNativeSeparators(ArquivoClientes());
    // Goes first because a refused file usually leaves codigoLido empty, which the next test would
    // report as an invalid code '' and hide the real cause.
    if (!recusaArquivo.isEmpty()) return recusaArquivo;
    // Separates "dez", which is told as invalid, from "0", which is a number and falls to the next
    // test. CodigoCliente is 0 in both cases.
    if (!inteiro(codigoLido))
        return QStringLiteral("Atenção, código de cliente '%1' inválido em\n%2\n\n%3").arg(codigoLido, arquivo, comoCorrigir());
    if (!ClienteConfigurado(CodigoCliente))
        return QStringLiteral("Atenção, o código de cliente %1 lido de\n%2\nnão tem configuração neste sistema.\n\n%3")
            .arg(QString::number(CodigoCliente), arquivo, comoCorrigir());
    return {};
}

QString CaminhoSistema(const QString& relativo) { return fw::files::joinPath(DiretorioSistema, relativo); }

}  // namespace core
