#pragma once
#include "framework/money/Decimal.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

// The process-wide values of the system: the configuration record filled once at start,
// the log-in state, and the selection and result values that menus, dialogs and forms hand to each other.
// They keep the names the clerks, the database columns and the old files use, so a value is found by the name
// it is known by.
namespace core {

// Configuration record (filled by InicializaConfiguracao).
inline QString DiretorioSistema;
inline QString TituloSistema;
inline QString NomeEmpresaSuporte;
inline QString SenhaManutencao;
inline QString SenhaManutencaoAvancada;
// Shift of the stored passwords (CodificaSenha). 1 keeps printable ASCII and the Latin-1 letters and signs of a
// Brazilian keyboard inside Windows-1252 after the shift ('~' becomes 0x7F); larger shifts push '}' and '~' into
// the unassigned 0x80..0x9F range or the accented letters of "MÉDIO" and "AVANÇADO" past 0xFF.
inline constexpr int kChaveSenha = 1;
inline int ChaveSenha = kChaveSenha;
inline QString NomeBancoBrasil, NomeBancoNordeste, NomeCaixa, NomeBradesco;
inline std::array<QString, 5> UsoImovel;
inline std::array<QString, 100> CaracteresBarras;

inline int CodigoCliente = 0;
// Client 18 types a property's land, building and venal values, and finds a property by the last group of its key.
inline bool ClienteDigitaValorVenal() { return CodigoCliente == 18; }
inline bool ClientePesquisaImovelPelaUnidade() { return CodigoCliente == 18; }
// Clients 18 and 19 recompute in the yearly IPTU run only the discount and the totals from the stored amounts.
inline bool ClienteCalculoIPTUSoDescontoETotais() { return CodigoCliente == 18 || CodigoCliente == 19; }
// Client 18's IPTU document keys take the property's whole unit and leave out its sector.
inline bool ClienteChaveIPTUPelaUnidade() { return CodigoCliente == 18; }
// Days a property debt certificate is valid: client 1 gives 180 when it is issued from the property form.
inline int ValidadeCertidaoImovelDias(bool doCadastroImovel) { return doCadastroImovel && CodigoCliente == 1 ? 180 : 60; }
inline QString NomeCliente;  // `nome` of clientes.ini, kept and not used
inline bool ModoOnLine = false;
inline bool ModoRede = false;

inline QString NomePrefeitura, NomePrefeituraAbreviado, CNPJPrefeitura, EstadoPrefeitura, EnderecoPrefeitura,
    BairroPrefeitura, CidadePrefeitura, UFPrefeitura, CEPPrefeitura, TelefonePrefeitura, SetorPrefeitura;
inline QString AnoExercicio;
inline QString CodigoBanco, ConvenioArrecadacao, CodigoBeneficiario, AgenciaCodigoCedente;
inline QString LocalPagamento, ComplementoLocalPagamento, InstrucaoAtraso;
inline bool UsaBoletoSICAP = false;
inline bool VencimentoAnoMesDia = false;
inline int PrimeiroNumeroNotaAvulsa = 1;  // service invoices are numbered from it (871 for client 22)
inline QString AgenciaBradesco, CarteiraBradesco, ContaBradesco, DigitoContaBradesco, CodigoEmpresaBradesco;
// The three codes of the agreement with Banco do Brasil for the debit list (RCB800), of 6, 4 and 9 digits;
// empty where the installation has none.
inline QString ConvenioRcb800Codigo6, ConvenioRcb800Codigo4, ConvenioRcb800Codigo9;
inline QString ReceitaIRenda, ReceitaOutrasTaxas, ReceitaISSQN, ReceitaAlvaras, ReceitaIPTU, ReceitaHabitese,
    ReceitaITBI, ReceitaCemiterio, ReceitaFeira, ReceitaTLF;
inline QString CorFaixa1, CorFaixa2, CorCabecalho, CorDestaque;
inline QString NomeServidor;
inline QString SeparadorServidor;
inline QStringList PeriodosTrabalho;  // "12/yyyy", newest first; empty for a code without built-in settings

// Log-in state.
inline QString CodigoUsuario, NomeUsuario, CPFUsuario;
inline bool UsuarioAdministrador = false;
inline QString MesTrabalho, AnoTrabalho;
inline QString AnoDivida1, AnoDivida2, AnoDivida3, AnoDivida4, AnoDivida5;
inline bool SessaoIniciada = false;

// Authorisation and manual settlement.
inline bool AutorizacaoConcedida = false;
inline fw::Money ValorBaixaManual;
inline QDate DataLiberacaoBaixa, DataPagamentoBaixa;

// Check digit left by the check-digit routines.
inline QString DigitoVerificador;

// Report and settlement selection.
inline const QString TributoTodos = QStringLiteral("JESUS");
inline int TipoRelatorio = 0;
inline QString TituloRelatorio;
inline QString FiltroTributo;
inline int BancoBaixa = 0;
inline QString NomeBancoBaixa;
inline QString PastaRemessa;
inline QString ChaveIPTU1, ChaveIPTU2, ChaveIPTU3;

// Fine and interest results.
inline fw::Money ValorBaseMultaJuros, ValorMulta, ValorJuros;
inline QDate NovoVencimento;
inline bool MultaJurosConfirmado = false;

// Record forms and search dialogs.
inline QString SQLNovoCodigo;
inline bool CamposObrigatoriosOk = false;
inline std::array<QString, 7> CamposSelecionados;
inline std::array<QString, 15> RetornoPesquisa;  // RetornoPesquisa1 … RetornoPesquisa15 at index 0 … 14
inline fw::Money RetornoPesquisaIPTU, RetornoPesquisaTaxas;
inline QString InscricaoSelecionada;

}  // namespace core
