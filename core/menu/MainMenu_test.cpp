#include "core/menu/FeatureRegistry.h"
#include "core/Globals.h"
#include "core/menu/MainMenu.h"
#include "framework/data/Connection.h"
#include "core/menu/MenuCommands.h"
#include "framework/Error.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/testing/Typing.h"
#include "framework/ui/MenuBarRows.h"
#include "framework/ui/TypeAhead.h"
#include <QAction>
#include <QVBoxLayout>
#include <QToolButton>
#include <QSet>
#include <QMenuBar>
#include <QKeyEvent>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace core::menu;

// GoogleTest finds PrintTo by argument-dependent lookup, and QString lives in the global
// namespace, so this function has to stay outside the unnamed namespace below. With it a failed
// comparison shows the text in quotes, which makes leading or closing blanks in a caption visible.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The menus as the department's tables give them: a menu, then its items with their depth under it.
const char* const kTabelasDoMenu = R"TABLE(
Menu "Órgão":
| 1 | "Órgão" | `open form` | `TFrm_Orgao` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório dos Órgãos" | `list report` without organisation | `TFrm_Relatorio81` |  |  |  |
Menu "Contribuintes":
| 1 | "Contribuintes..." | `open form` | `TFrm_Contribuintes` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório dos Contribuintes" | `list report` | `TFrm_Relatorio11` |  |  |  |
| 2 | "E X T R A T O  do Contribuinte - G E R A L" | `selection dialog` | `TFrm_PorContribuinteDatas` | 4 | (unchanged) | title |
Menu "Relatórios Eventuais":
| 1 | "G E R A L - Recebimentos por Período com Receitas" | `selection dialog` | `TFrm_DatasReceita` | 5 |  | title; hides `idReceita`, `Receita`, `Label3`, `Label4`, `SpeedButton1` |
| 1 | "G E R A L - Recebimentos por Período" | `selection dialog` | `TFrm_Datas` | 5 |  | title |
| 1 | "G E R A L - Recebimento por Período - Liberação" | `selection dialog` | `TFrm_Datas` | 11 |  | title |
| 1 | "G E R A L - Recebimentos por Período(Síntetico) / Receita" | `selection dialog` | `TFrm_Datas` | 17 |  | title |
| 1 | "G E R A L - Recebimento por Período - Liberação(Síntetico) / Receita" | `selection dialog` | `TFrm_Datas` | 18 |  | title |
| 1 | "G E R A L - Recebimentos por Período(Síntetico)" | `selection dialog` | `TFrm_Datas` | 13 |  | title |
| 1 | "G E R A L - Recebimento por Período - Liberação(Síntetico)" | `selection dialog` | `TFrm_Datas` | 14 |  | title |
| 1 | "G E R A L - Devedores por Período" | `selection dialog` | `TFrm_Datas` | 7 |  | title |
| 1 | "G E R A L - Dívida Ativa por Ano" | `year report` | `TFrm_DividaAtivaAno` |  |  | TTRIBUTO := `TributoTodos` |
| 1 | "G E R A L - Recebimentos Dívida Ativa por Período com Receita" | `selection dialog` | `TFrm_Datas` | 21 |  | title |
| 1 | "G E R A L - Recebimentos Dívida Ativa por Período" | `selection dialog` | `TFrm_Datas` | 9 |  | title |
| 1 | "G E R A L - Recebimento Dívida Ativa por Período - Liberação" | `selection dialog` | `TFrm_Datas` | 12 |  | title |
| 1 | "G E R A L - Recebimentos Dívida Ativa por Período(Síntetico) / Receita" | `selection dialog` | `TFrm_Datas` | 19 |  | title |
| 1 | "G E R A L - Recebimento Dívida Ativa por Período - Liberação(Síntetico) / Receita" | `selection dialog` | `TFrm_Datas` | 20 |  | title |
| 1 | "G E R A L - Recebimentos Dívida Ativa por Período(Síntetico)" | `selection dialog` | `TFrm_Datas` | 15 |  | title |
| 1 | "G E R A L - Recebimento Dívida Ativa por Período - Liberação(Síntetico)" | `selection dialog` | `TFrm_Datas` | 16 |  | title |
| 1 | "E X T R A T O  do Contribuinte - G E R A L" | `selection dialog` | `TFrm_PorContribuinteDatas` | 4 |  | title |
| 1 | "Resumo Dívida Ativa por Ano" | `year report` | `TFrm_ResumoDividaAtiva` |  |  | no TTRIBUTO |
| 1 | "Resumo Dívida Ativa por Ano / Receita" | `year report` | `TFrm_ResumoDividaAtivaReceita` |  |  | no TTRIBUTO |
| 1 | "Resumo Dívida Ativa por Período / Receita" | `selection dialog` | `TFrm_PorAno` | 1 |  | title |
Menu "Relatórios Bancos":
| 1 | "G E R A L - Recebimentos por Período" | `selection dialog` | `TFrm_DatasBancos` | 1 |  | title |
| 1 | "G E R A L - Recebimento por Período - Liberação" | `selection dialog` | `TFrm_DatasBancos` | 2 |  | title |
| 1 | "G E R A L - Recebimentos por Período(Síntetico) / Receita" | `selection dialog` | `TFrm_DatasBancos` | 3 |  | title |
| 1 | "G E R A L - Recebimento por Período - Liberação(Síntetico) / Receita" | `selection dialog` | `TFrm_DatasBancos` | 4 |  | title |
| 1 | "G E R A L - Recebimentos Dívida Ativa por Período" | `selection dialog` | `TFrm_DatasBancos` | 5 |  | title |
| 1 | "G E R A L - Recebimento Dívida Ativa por Período - Liberação" | `selection dialog` | `TFrm_DatasBancos` | 6 |  | title |
| 1 | "G E R A L - Recebimentos Dívida Ativa por Período(Síntetico) / Receita" | `selection dialog` | `TFrm_DatasBancos` | 7 |  | title |
| 1 | "G E R A L - Recebimento Dívida Ativa por Período - Liberação(Síntetico) / Receita" | `selection dialog` | `TFrm_DatasBancos` | 8 |  | title |
Menu "Certidão Negativa":
| 1 | "Certidão Negativa" | `open form` | `TFrm_Certidao` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório Certidões Negativas" | `list report` | `TFrm_Relatorio91` |  |  |  |
| 2 | "Certidão Negativa - Recebimentos por Período" | `selection dialog` | `TFrm_Datas` | 6 | "CERTIDAO" | title |
| 2 | "Certidão Negativa - Devedores por Período" | `selection dialog` | `TFrm_Datas` | 8 | "CERTIDAO" | title |
| 2 | "Certidão Negativa - Dívida Ativa por Ano" | `year report` | `TFrm_DividaAtivaAno` |  | "CERTIDAO" | TTRIBUTO |
| 2 | "Certidão Negativa - Recebimentos Dívida Ativa por Período" | `selection dialog` | `TFrm_Datas` | 10 | "CERTIDAO" | title |
| 2 | "E X T R A T O  do Contribuinte - Certidão Negativa" | `selection dialog` | `TFrm_PorContribuinteDatas` | 24 |  | title |
| 2 | "E X T R A T O  do Contribuinte - G E R A L" | `selection dialog` | `TFrm_PorContribuinteDatas` | 4 |  | title |
Menu "Habite-se / IPTU / ITBI":
| 1 | "Logradouros..." | `open form` | `TFrm_Logradouros` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório dos Logradouros" | `list report` | `TFrm_Relatorio10` |  |  |  |
| 1 | "Imóveis" | `open form` | `TFrm_Imoveis` |  |  | record form |
| 1 | "Preenche alguns dados oriundos de outra tabela." | `open form` | `TFrm_Preenche` |  |  |  |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório dos Imóveis" | `list report` | `TFrm_Relatorio25` |  |  |  |
| 2 | "Relatório dos Imóveis por Contribuinte" | `selection dialog` | `TFrm_PorContribuinte` | 1 |  | title |
| 2 | "Relatório dos Imóveis por Logradouro" | `selection dialog` | `TFrm_PorLogradouro` | 1 |  | title |
| 2 | "Relatório dos Imóveis por Imóvel" | `selection dialog` | `TFrm_PorImovel` | 1 |  | title |
| 2 | "Relatório dos Imóveis por tipo de Imóvel" | `selection dialog` | `TFrm_PorTipoImovel` | 1 |  | title |
| 2 | "Relatório dos Imóveis por Distrito" | `selection dialog` | `TFrm_PorDistrito` | 1 |  | title |
| 2 | "Relatório Resumido do IPTU - Distrito e Setor" | `list report` | `TFrm_Relatorio27` |  |  |  |
| 2 | "Resumo Dívida Ativa por Ano" | `year report` | `TFrm_ResumoDividaAtiva` |  |  | no TTRIBUTO |
| 1 | "I P T U" | `open form` with preset values | `TFrm_IPTU` |  |  | record form; `ChaveIPTU1` := "1.001.001.0001.0001", `ChaveIPTU2` := "00", `ChaveIPTU3` := `AnoTrabalho` |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório - I P T U" | `list report` | `TFrm_Relatorio26` |  |  |  |
| 2 | "Carnês - I P T U / 23cm" | `selection dialog` | `TFrm_ImprimeCarneIPTU` | 1 |  |  |
| 2 | "Carnês - I P T U / 20cm" | `selection dialog` | `TFrm_ImprimeCarneIPTU` | 7 |  |  |
| 2 | "Carnês - I P T U / Frente" | `selection dialog` | `TFrm_ImprimeCarneIPTU` | 3 |  |  |
| 2 | "Carnês - I P T U / Verso" | `selection dialog` | `TFrm_ImprimeCarneIPTU` | 4 |  |  |
| 2 | "Carnês - I P T U - Pequenos" | `selection dialog` | `TFrm_ImprimeCarneIPTU` | 6 |  |  |
| 2 | "Termo de Inscrição de Dívida Ativa - Imóvel" | `selection dialog` | `TFrm_Termo_IPTU` | 1 |  | dialog caption := the item's caption |
| 2 | "Certidão de Dívida Ativa - Imóvel" | `selection dialog` | `TFrm_Termo_IPTU` | 2 |  | dialog caption := the item's caption |
| 2 | "Notificação - IPTU  /  Texo 01" | `selection dialog` | `TFrm_ImprimeCarneIPTU` | 2 |  | hides `Label4`, `PDesconto`, `Label2`, `iAno`; dialog caption "Notificação - IPTU"; button `Botao_Salvar` caption "Imprimir Notificação - I P T U" |
| 2 | "Notificação - IPTU  /  Texo 02" | `selection dialog` | `TFrm_ImprimeCarneIPTU` | 5 |  | hides `Label4`, `PDesconto`, `Label2`, `iAno`; dialog caption "Notificação - IPTU"; button `Botao_Salvar` caption "Imprimir Notificação - I P T U" |
| 2 | "IPTU Arrecadado por Período" | `selection dialog` | `TFrm_Datas` | 1 |  | title |
| 2 | "IPTU Arrecadado por Período do Contribuinte" | `selection dialog` | `TFrm_PorContribuinteDatas` | 1 |  | title |
| 2 | "IPTU Arrecadado por Período do Logradouro" | `selection dialog` | `TFrm_PorLogradouroDatas` | 1 |  | title |
| 2 | "IPTU Arrecadado por Período do Imóvel" | `selection dialog` | `TFrm_PorImovelDatas` | 1 |  | title |
| 2 | "IPTU Arrecadado por Período do Distrito" | `selection dialog` | `TFrm_PorDistritoDatas` | 1 |  | title |
| 2 | "Dívida Ativa Arrecadada por Período" | `selection dialog` | `TFrm_Datas` | 4 |  | title |
| 2 | "Dívida Ativa Arrecadada por Período do Contribuinte" | `selection dialog` | `TFrm_PorContribuinteDatas` | 3 |  | title |
| 2 | "Dívida Ativa Arrecadada por Período do Logradouro" | `selection dialog` | `TFrm_PorLogradouroDatas` | 3 |  | title |
| 2 | "Dívida Ativa Arrecadada por Período do Imóvel" | `selection dialog` | `TFrm_PorImovelDatas` | 3 |  | title |
| 2 | "Dívida Ativa Arrecadada por Período do Distrito" | `selection dialog` | `TFrm_PorDistritoDatas` | 3 |  | title |
| 2 | "IPTU em Aberto por Período" | `selection dialog` | `TFrm_Datas` | 3 |  | title |
| 2 | "IPTU em Aberto por Período do Contribuinte" | `selection dialog` | `TFrm_PorContribuinteDatas` | 2 |  | title |
| 2 | "IPTU em Aberto por Período do Logradouro" | `selection dialog` | `TFrm_PorLogradouroDatas` | 2 |  | title |
| 2 | "IPTU em Aberto por Período do Imóvel" | `selection dialog` | `TFrm_PorImovelDatas` | 2 |  | title |
| 2 | "IPTU em Aberto por Período do Distrito" | `selection dialog` | `TFrm_PorDistritoDatas` | 2 |  | title |
| 2 | "Extrato do Imóvel" | `selection dialog` | `TFrm_PorImovelDatas` | 4 |  | title |
| 2 | "Certidao Negativa do Imóvel" | `selection dialog` | `TFrm_PorImovelDatas2` | 1 |  | hidden; title |
| 2 | "I P T U - Recebimentos por Período" | `selection dialog` | `TFrm_Datas` | 6 | "I P T U" | title |
| 2 | "I P T U - Devedores por Período" | `selection dialog` | `TFrm_Datas` | 8 | "I P T U" | title |
| 2 | "I P T U - Dívida Ativa por Ano" | `year report` | `TFrm_DividaAtivaAno` |  | "I P T U" | TTRIBUTO; `cdsIndexador` |
| 2 | "I P T U - Recebimentos Dívida Ativa por Período" | `selection dialog` | `TFrm_Datas` | 10 | "I P T U" | title |
| 2 | "E X T R A T O  do Contribuinte - I P T U" | `selection dialog` | `TFrm_PorContribuinteDatas` | 5 |  | title |
| 2 | "E X T R A T O  do Contribuinte - G E R A L" | `selection dialog` | `TFrm_PorContribuinteDatas` | 4 |  | title |
| 1 | "Parcelamento IPTU - Exercício Atual" | `open form` | `TFrm_ParcelaIPTUExercicio` |  |  |  |
| 1 | "-  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -" | without action |  |  |  |  |
| 1 | "Parcelamento - Dívida Ativa IPTU" | `open form` | `TFrm_SUPER_IPTU` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "E X T R A T O  do Contribuinte - I P T U   Parcelamento" | `selection dialog` | `TFrm_PorContribuinteDatas` | 25 | "I P T U - PARCELAMENTO" | title |
| 1 | "Parcelamento I P T U" | `open form` | `TFrm_Parcelamento_IPTU` |  |  | hidden; record form |
| 1 | "Relatórios" | sub-menu |  |  |  | hidden |
| 2 | "Relatório dos Parcelamentos IPTU" | without action |  |  |  | hidden |
| 1 | "Habite-se" | `open form` | `TFrm_Habitese` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório de Habite-se" | `list report` | `TFrm_Relatorio77` |  |  |  |
| 2 | "H A B I T E - S E - Recebimentos por Período" | `selection dialog` | `TFrm_Datas` | 6 | "H A B I T E - S E" | title |
| 2 | "H A B I T E - S E - Devedores por Período" | `selection dialog` | `TFrm_Datas` | 8 | "H A B I T E - S E" | title |
| 2 | "H A B I T E - S E - Dívida Ativa por Ano" | `year report` | `TFrm_DividaAtivaAno` |  | "H A B I T E - S E" | TTRIBUTO; `cdsIndexador` |
| 2 | "H A B I T E - S E - Recebimentos Dívida Ativa por Período" | `selection dialog` | `TFrm_Datas` | 10 | "H A B I T E - S E" | title |
| 2 | "E X T R A T O  do Contribuinte - H A B I T E - S E" | `selection dialog` | `TFrm_PorContribuinteDatas` | 6 |  | title |
| 2 | "E X T R A T O  do Contribuinte - G E R A L" | `selection dialog` | `TFrm_PorContribuinteDatas` | 4 |  | title |
| 1 | "ITBI" | `open form` | `TFrm_ITBI` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório do ITBI" | `list report` | `TFrm_Relatorio78` |  |  |  |
| 2 | "I T B I - Recebimentos por Período" | `selection dialog` | `TFrm_Datas` | 6 | "I T B I" | title |
| 2 | "I T B I - Devedores por Período" | `selection dialog` | `TFrm_Datas` | 8 | "I T B I" | title |
| 2 | "I T B I - Dívida Ativa por Ano" | `year report` | `TFrm_DividaAtivaAno` |  | "I T B I" | TTRIBUTO; `cdsIndexador` |
| 2 | "I T B I - Recebimentos Dívida Ativa por Período" | `selection dialog` | `TFrm_Datas` | 10 | "I T B I" | title |
| 2 | "E X T R A T O  do Contribuinte - I T B I" | `selection dialog` | `TFrm_PorContribuinteDatas` | 7 |  | title |
| 2 | "E X T R A T O  do Contribuinte - G E R A L" | `selection dialog` | `TFrm_PorContribuinteDatas` | 4 |  | title |
Menu "Nota de Serviço":
| 1 | "Nota Fiscal de Serviços - Avulsa" | `open form` | `TFrm_NotaAvulsa` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório da Nota Fiscal de Serviços - Avulsa" | `list report` | `TFrm_Relatorio70` |  |  |  |
| 2 | "Nota Fiscal de Serviços - Avulsa - Recebimentos por Período" | `selection dialog` | `TFrm_Datas` | 6 | "NOTA FISCAL DE SERVICOS - AVULSA" | title |
| 2 | "Nota Fiscal de Serviços - Avulsa - Devedores por Período" | `selection dialog` | `TFrm_Datas` | 8 | "NOTA FISCAL DE SERVICOS - AVULSA" | title |
| 2 | "Nota Fiscal de Serviços - Avulsa - Dívida Ativa por Ano" | `year report` | `TFrm_DividaAtivaAno` |  | "NOTA FISCAL DE SERVICOS - AVULSA" | TTRIBUTO; `cdsIndexador` |
| 2 | "Nota Fiscal de Serviços - Avulsa - Recebimentos Dívida Ativa por Período" | `selection dialog` | `TFrm_Datas` | 10 | "NOTA FISCAL DE SERVICOS - AVULSA" | title |
| 2 | "E X T R A T O  do Contribuinte - Nota Fiscal de Serviços - Avulsa" | `selection dialog` | `TFrm_PorContribuinteDatas` | 8 |  | title |
| 2 | "E X T R A T O  do Contribuinte - G E R A L" | `selection dialog` | `TFrm_PorContribuinteDatas` | 4 |  | title |
| 2 | "E X T R A T O  por Contribuinte - Nota Fiscal de Serviços - Avulsa" | `selection dialog` | `TFrm_PorContribuinteDatas` | 26 |  | title |
Menu "Alvarás":
| 1 | "Alvarás Descontinuado..." | `open form` | `TFrm_Alvaras` |  |  | hidden; record form |
| 1 | "Relatórios Descontinuado..." | sub-menu |  |  |  | hidden |
| 2 | "Relatório dos Alvarás" | `list report` without organisation | `TFrm_Relatorio60` |  |  | hidden |
| 2 | "Alvarás - Recebimentos por Período" | without action |  |  |  | hidden |
| 2 | "Alvarás - Devedores por Período" | without action |  |  |  | hidden |
| 2 | "Alvarás - Dívida Ativa por Ano" | without action |  |  |  | hidden |
| 2 | "Alvarás - Recebimentos Dívida Ativa por Período" | without action |  |  |  | hidden |
| 2 | "E X T R A T O  do Contribuinte - Alvarás" | without action |  |  |  | hidden |
| 2 | "E X T R A T O  do Contribuinte - G E R A L" | without action |  |  |  | hidden |
| 1 | "Alvará de Construção" | `open form` | `TFrm_AlvaraConstrucao` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório do Alvará de Construção" | `list report` | `TFrm_Relatorio71` |  |  |  |
| 2 | "Alvará de Construção - Recebimentos por Período" | `selection dialog` | `TFrm_Datas` | 6 | "ALVARA DE CONSTRUCAO" | title |
| 2 | "Alvará de Construção - Devedores por Período" | `selection dialog` | `TFrm_Datas` | 8 | "ALVARA DE CONSTRUCAO" | title |
| 2 | "Alvará de Construção - Dívida Ativa por Ano" | `year report` | `TFrm_DividaAtivaAno` |  | "ALVARA DE CONSTRUCAO" | TTRIBUTO; `cdsIndexador` |
| 2 | "Alvará de Construção - Recebimentos Dívida Ativa por Período" | `selection dialog` | `TFrm_Datas` | 10 | "ALVARA DE CONSTRUCAO" | title |
| 2 | "E X T R A T O  do Contribuinte - Alvará de Construção" | `selection dialog` | `TFrm_PorContribuinteDatas` | 9 |  | title |
| 2 | "E X T R A T O  do Contribuinte - G E R A L" | `selection dialog` | `TFrm_PorContribuinteDatas` | 4 |  | title |
| 1 | "Alvará de Reforma" | `open form` | `TFrm_AlvaraReforma` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório do Álvara de Reforma" | `list report` | `TFrm_Relatorio72` |  |  |  |
| 2 | "Alvará de Reforma - Recebimentos por Período" | `selection dialog` | `TFrm_Datas` | 6 | "ALVARA REFORMA" | title |
| 2 | "Alvará de Reforma - Devedores por Período" | `selection dialog` | `TFrm_Datas` | 8 | "ALVARA REFORMA" | title |
| 2 | "Alvará de Reforma - Dívida Ativa por Ano" | `year report` | `TFrm_DividaAtivaAno` |  | "ALVARA REFORMA" | TTRIBUTO; `cdsIndexador` |
| 2 | "Alvará de Reforma - Recebimentos Dívida Ativa por Período" | `selection dialog` | `TFrm_Datas` | 10 | "ALVARA REFORMA" | title |
| 2 | "E X T R A T O  do Contribuinte - Alvará de Reforma" | `selection dialog` | `TFrm_PorContribuinteDatas` | 14 |  | title |
| 2 | "E X T R A T O  do Contribuinte - G E R A L" | `selection dialog` | `TFrm_PorContribuinteDatas` | 4 |  | title |
| 1 | "Alvará de Desmembramento" | `open form` | `TFrm_AlvaraDesmembramento` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório do Alvará de Desmembramento" | `list report` | `TFrm_Relatorio73` |  |  |  |
| 2 | "Alvará de Desmembramento - Recebimentos por Período" | `selection dialog` | `TFrm_Datas` | 6 | "ALVARA DESMEMBRAMENTO" | title |
| 2 | "Alvará de Desmembramento - Devedores por Período" | `selection dialog` | `TFrm_Datas` | 8 | "ALVARA DESMEMBRAMENTO" | title |
| 2 | "Alvará de Desmembramento - Dívida Ativa por Ano" | `year report` | `TFrm_DividaAtivaAno` |  | "ALVARA DESMEMBRAMENTO" | TTRIBUTO; `cdsIndexador` |
| 2 | "Alvará de Desmembramento - Recebimentos Dívida Ativa por Período" | `selection dialog` | `TFrm_Datas` | 10 | "ALVARA DESMEMBRAMENTO" | title |
| 2 | "E X T R A T O  do Contribuinte - Alvará de Desmembramento" | `selection dialog` | `TFrm_PorContribuinteDatas` | 11 |  | title |
| 2 | "E X T R A T O  do Contribuinte - G E R A L" | `selection dialog` | `TFrm_PorContribuinteDatas` | 4 |  | title |
| 1 | "Alvará de Demolição" | `open form` | `TFrm_AlvaraDemolicao` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório do Alvará de Demolição" | `list report` | `TFrm_Relatorio74` |  |  |  |
| 2 | "Alvará de Demolição - Recebimentos por Período" | `selection dialog` | `TFrm_Datas` | 6 | "ALVARA DEMOLICAO" | title |
| 2 | "Alvará de Demolição - Devedores por Período" | `selection dialog` | `TFrm_Datas` | 8 | "ALVARA DEMOLICAO" | title |
| 2 | "Alvará de Demolição - Dívida Ativa por Ano" | `year report` | `TFrm_DividaAtivaAno` |  | "ALVARA DEMOLICAO" | TTRIBUTO; `cdsIndexador` |
| 2 | "Alvará de Demolição - Recebimentos Dívida Ativa por Período" | `selection dialog` | `TFrm_Datas` | 10 | "ALVARA DEMOLICAO" | title |
| 2 | "E X T R A T O  do Contribuinte - Alvará de Demolição" | `selection dialog` | `TFrm_PorContribuinteDatas` | 10 |  | title |
| 2 | "E X T R A T O  do Contribuinte - G E R A L" | `selection dialog` | `TFrm_PorContribuinteDatas` | 4 |  | title |
| 1 | "Alvará de Loteamento" | `open form` | `TFrm_AlvaraLoteamento` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório do Alvará de Loteamento" | `list report` | `TFrm_Relatorio75` |  |  |  |
| 2 | "Alvará de Loteamento - Recebimentos por Período" | `selection dialog` | `TFrm_Datas` | 6 | "ALVARA LOTEAMENTO" | title |
| 2 | "Alvará de Loteamento - Devedores por Período" | `selection dialog` | `TFrm_Datas` | 8 | "ALVARA LOTEAMENTO" | title |
| 2 | "Alvará de Loteamento - Dívida Ativa por Ano" | `year report` | `TFrm_DividaAtivaAno` |  | "ALVARA LOTEAMENTO" | TTRIBUTO; `cdsIndexador` |
| 2 | "Alvará de Loteamento - Recebimentos Dívida Ativa por Período" | `selection dialog` | `TFrm_Datas` | 10 | "ALVARA LOTEAMENTO" | title |
| 2 | "E X T R A T O  do Contribuinte - Alvará de Loteamento" | `selection dialog` | `TFrm_PorContribuinteDatas` | 12 |  | title |
| 2 | "E X T R A T O  do Contribuinte - G E R A L" | `selection dialog` | `TFrm_PorContribuinteDatas` | 4 |  | title |
| 1 | "Alvará Outros" | `open form` | `TFrm_AlvaraOutros` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório de Alvará Outros" | `list report` | `TFrm_Relatorio76` |  |  |  |
| 2 | "Alvará Outros - Recebimentos por Período" | `selection dialog` | `TFrm_Datas` | 6 | "ALVARA OUTROS" | title |
| 2 | "Alvará Outros - Devedores por Período" | `selection dialog` | `TFrm_Datas` | 8 | "ALVARA OUTROS" | title |
| 2 | "Alvará Outros - Dívida Ativa por Ano" | `year report` | `TFrm_DividaAtivaAno` |  | "ALVARA OUTROS" | TTRIBUTO; `cdsIndexador` |
| 2 | "Alvará Outros - Recebimentos Dívida Ativa por Período" | `selection dialog` | `TFrm_Datas` | 10 | "ALVARA OUTROS" | title |
| 2 | "E X T R A T O  do Contribuinte - Alvará Outros" | `selection dialog` | `TFrm_PorContribuinteDatas` | 13 |  | title |
| 2 | "E X T R A T O  do Contribuinte - G E R A L" | `selection dialog` | `TFrm_PorContribuinteDatas` | 4 |  | title |
Menu "Outras Taxas":
| 1 | "Outras Taxas" | `open form` | `TFrm_OutrasTaxas` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório de Outras Taxas" | `list report` | `TFrm_Relatorio61` |  |  |  |
| 2 | "Outras Taxas - Recebimentos por periodo e Receita" | `selection dialog` | `TFrm_DatasReceita` | 6 | "OUTRAS TAXAS" | title |
| 2 | "Outras Taxas - Devedores por Período e Receita" | `selection dialog` | `TFrm_DatasReceita` | 8 | "OUTRAS TAXAS" | title |
| 2 | "Outras Taxas - Recebimentos por periodo" | `selection dialog` | `TFrm_Datas` | 6 | "OUTRAS TAXAS" | title |
| 2 | "Outras Taxas - Devedores por Período" | `selection dialog` | `TFrm_Datas` | 8 | "OUTRAS TAXAS" | title |
| 2 | "Outras Taxas - Dívida Ativa por Ano" | `year report` | `TFrm_DividaAtivaAno` |  | "OUTRAS TAXAS" | TTRIBUTO; `cdsIndexador` |
| 2 | "Outras Taxas - Recebimentos Dívida Ativa por Período" | `selection dialog` | `TFrm_Datas` | 10 | "OUTRAS TAXAS" | title |
| 2 | "E X T R A T O  do Contribuinte - Outras Taxas" | `selection dialog` | `TFrm_PorContribuinteDatas` | 15 |  | title |
| 2 | "E X T R A T O  do Contribuinte - G E R A L" | `selection dialog` | `TFrm_PorContribuinteDatas` | 4 |  | title |
| 1 | "-  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -" | without action |  |  |  |  |
| 1 | "Parcelamento - Dívida Ativa Outras Taxas" | `open form` | `TFrm_SUPER_OUTRASTAXAS` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "E X T R A T O  do Contribuinte - Outras Taxas Parcelamento" | `selection dialog` | `TFrm_PorContribuinteDatas` | 25 | "OUTRAS TAXAS - PARCELAMENTO" | title |
Menu "ISSQN":
| 1 | "ISSQN" | `open form` | `TFrm_ISSQN` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório de ISSQN" | `list report` | `TFrm_Relatorio62` |  |  |  |
| 2 | "Termo de Inscrição de Dívida Ativa - ISSQN" | `selection dialog` | `TFrm_Termo_ISSQN` | 1 |  | dialog caption := the item's caption |
| 2 | "Certidão de Dívida Ativa - ISSQN" | `selection dialog` | `TFrm_Termo_ISSQN` | 2 |  | dialog caption := the item's caption |
| 2 | "Notificação - ISSQN" | `selection dialog` | `TFrm_PorContribuinteISSQN` | 1 |  | hides `Label2` and `iAno` |
| 2 | "ISSQN - Recebimentos por Período" | `selection dialog` | `TFrm_Datas` | 6 | "ISSQN" | title |
| 2 | "ISSQN - Devedores por Período" | `selection dialog` | `TFrm_Datas` | 8 | "ISSQN" | title |
| 2 | "ISSQN - Dívida Ativa por Ano" | `year report` | `TFrm_DividaAtivaAno` |  | "ISSQN" | TTRIBUTO; `cdsIndexador` |
| 2 | "ISSQN - Recebimentos Dívida Ativa por Período" | `selection dialog` | `TFrm_Datas` | 10 | "ISSQN" | title |
| 2 | "E X T R A T O  do Contribuinte - Extrato ISSQN" | `selection dialog` | `TFrm_PorContribuinteDatas` | 16 |  | title |
| 2 | "E X T R A T O  do Contribuinte - G E R A L" | `selection dialog` | `TFrm_PorContribuinteDatas` | 4 |  | title |
| 1 | "-  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -" | without action |  |  |  |  |
| 1 | "Parcelamento - Dívida Ativa ISSQN" | `open form` | `TFrm_SUPER_ISSQN` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "E X T R A T O  do Contribuinte - ISSQN Parcelamento" | `selection dialog` | `TFrm_PorContribuinteDatas` | 25 | "ISSQN - PARCELAMENTO" | title |
Menu "I R R F":
| 1 | "I R R F" | `open form` | `TFrm_IRenda` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório de I R R F" | `list report` | `TFrm_Relatorio82` |  |  |  |
| 2 | "I R R F - Recebimentos por Período" | `selection dialog` | `TFrm_Datas` | 6 | "IMPOSTO DE RENDA" | title |
| 2 | "I R R F - Devedores por Período" | `selection dialog` | `TFrm_Datas` | 8 | "IMPOSTO DE RENDA" | title |
| 2 | "I R R F - Dívida Ativa por Ano" | `year report` | `TFrm_DividaAtivaAno` |  | "IMPOSTO DE RENDA" | TTRIBUTO; `cdsIndexador` |
| 2 | "I R R F - Recebimentos Dívida Ativa por Período" | `selection dialog` | `TFrm_Datas` | 10 | "IMPOSTO DE RENDA" | title |
| 2 | "E X T R A T O  do Contribuinte - I R R F" | `selection dialog` | `TFrm_PorContribuinteDatas` | 17 |  | title |
| 2 | "E X T R A T O  do Contribuinte - G E R A L" | `selection dialog` | `TFrm_PorContribuinteDatas` | 4 |  | title |
Menu "T L F":
| 1 | "Inscrição TLF... (desabilitado)" | `open form` | `TFrm_TLF_Inscricao` |  |  | hidden; record form |
| 1 | "Arrecadação - TLF(desabilitado)" | `open form` | `TFrm_TLF` |  |  | hidden; record form |
| 1 | "Inscrição TLF..." | `open form` | `TFrm_Insc_TLF` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório das Inscrições TLF - Ativas" | `list report` | `TFrm_Relatorio41` |  |  | parameter ANO |
| 2 | "Relatório das Inscrições TLF - Inativas" | `list report` | `TFrm_Relatorio99` |  |  | parameter ANO |
| 2 | "Relatório - TLF" | `list report` | `TFrm_Relatorio40` |  |  |  |
| 2 | "Relatório - TLF por Atividade" | `selection dialog` | `TFrm_PorCalculoTLF` | 1 |  | title |
| 2 | "Termo de Inscrição de Dívida Ativa - TLF" | `selection dialog` | `TFrm_Termo_TLF` | 1 |  | dialog caption := the item's caption |
| 2 | "Certidão de Dívida Ativa - TLF" | `selection dialog` | `TFrm_Termo_TLF` | 2 |  | dialog caption := the item's caption |
| 2 | "Berlavia { Notificação - TLF }" | `selection dialog` | `TFrm_PorTLF` | 1 |  | item `NotificaoTLFBerlavia`; hidden, shown for client code 1; hides `Label2` and `iAno` |
| 2 | "Bertual { Notificação - TLF }" | `selection dialog` | `TFrm_PorTLF` | 2 |  | item `NotificaoTLFBertual`; hidden, shown for client code 25; hides `Label2` and `iAno` |
| 2 | "Pessala { Notificação - TLF }" | `selection dialog` | `TFrm_PorTLF` | 3 |  | item `NotificaoTLFPessala`; hidden, shown for client code 5; hides `Label2` and `iAno` |
| 2 | "T L F - Recebimentos por Período" | `selection dialog` | `TFrm_Datas` | 6 | "T L F" | title |
| 2 | "T L F - Devedores por Período" | `selection dialog` | `TFrm_Datas` | 8 | "T L F" | title |
| 2 | "T L F - Dívida Ativa por Ano" | `year report` | `TFrm_DividaAtivaAno` |  | "T L F" | TTRIBUTO; `cdsIndexador` |
| 2 | "T L F - Recebimentos Dívida Ativa por Período" | `selection dialog` | `TFrm_Datas` | 10 | "T L F" | title |
| 2 | "E X T R A T O  do Contribuinte - T L F" | `selection dialog` | `TFrm_PorContribuinteDatas` | 18 |  | title |
| 2 | "E X T R A T O  do Contribuinte - G E R A L" | `selection dialog` | `TFrm_PorContribuinteDatas` | 4 |  | title |
| 2 | "B O L E T O S  -  T L F" | `open form` | `TFrm_ImprimeCarneTLF` |  |  |  |
| 1 | "-  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -" | without action |  |  |  |  |
| 1 | "Parcelamento - Dívida Ativa TLF" | `open form` | `TFrm_SUPER_TLF` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "E X T R A T O  do Contribuinte - TLF Parcelamento" | `selection dialog` | `TFrm_PorContribuinteDatas` | 25 | "T L F - PARCELAMENTO" | title |
Menu "Táxi":
| 1 | "Veículos" | `open form` | `TFrm_Veiculos` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório dos Veículos" | `list report` | `TFrm_Relatorio56` |  |  |  |
| 1 | "Pontos de Táxi" | `open form` | `TFrm_Taxi_Pontos` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório dos Pontos de Táxi" | `list report` | `TFrm_Relatorio58` |  |  |  |
| 2 | "Relatório dos Pontos de Táxi por Tipos de Táxi - Ativos" | `selection dialog` | `TFrm_PorTiposTaxi` | 1 |  | title |
| 2 | "Relatório dos Pontos de Táxi por Tipos de Táxi - Inativos" | `selection dialog` | `TFrm_PorTiposTaxi` | 2 |  | title |
| 2 | "Notificação - Táxi" | `selection dialog` | `TFrm_PorTaxi` | 1 |  | hides `Label2` and `iAno` |
| 2 | "T Á X I - Recebimentos por Período" | `selection dialog` | `TFrm_Datas` | 6 | "T A X I" | title |
| 2 | "T Á X I - Devedores por Período" | `selection dialog` | `TFrm_Datas` | 8 | "T A X I" | title |
| 2 | "T Á X I - Dívida Ativa por Ano" | `year report` | `TFrm_DividaAtivaAno` |  | "T A X I" | TTRIBUTO; `cdsIndexador` |
| 2 | "T Á X I - Recebimentos Dívida Ativa por Período" | `selection dialog` | `TFrm_Datas` | 10 | "T A X I" | title |
| 2 | "E X T R A T O  do Contribuinte - T Á X I" | `selection dialog` | `TFrm_PorContribuinteDatas` | 19 |  | title |
| 2 | "E X T R A T O  do Contribuinte - G E R A L" | `selection dialog` | `TFrm_PorContribuinteDatas` | 4 |  | title |
| 1 | "-  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -" | without action |  |  |  |  |
| 1 | "Parcelamento - Dívida Ativa TAXI" | `open form` | `TFrm_SUPER_TAXI` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "E X T R A T O  do Contribuinte - TAXI Parcelamento" | `selection dialog` | `TFrm_PorContribuinteDatas` | 25 | "T A X I - PARCELAMENTO" | title |
Menu "Feira Livre":
| 1 | "Controle de Talões" | `open form` | `TFrm_Taloes` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório dos Talões" | `list report` | `TFrm_Relatorio47` |  |  |  |
| 1 | "Feira Livre" | `open form` | `TFrm_Feira` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório Feira Livre" | `list report` | `TFrm_Relatorio52` |  |  |  |
| 2 | "Feira Livre Arrecadada por Período" | `selection dialog` | `TFrm_Datas` | 2 |  | title |
| 2 | "Feira Livre - Recebimentos por Período" | `selection dialog` | `TFrm_Datas` | 6 | "F E I R A  L I V R E" | title |
| 2 | "Feira Livre - Devedores por Período" | `selection dialog` | `TFrm_Datas` | 8 | "F E I R A  L I V R E" | title |
| 2 | "Feira Livre - Dívida Ativa por Ano" | `year report` | `TFrm_DividaAtivaAno` |  | "F E I R A  L I V R E" | TTRIBUTO |
| 2 | "Feira Livre - Recebimentos Dívida Ativa por Período" | `selection dialog` | `TFrm_Datas` | 10 | "F E I R A  L I V R E" | title |
| 2 | "E X T R A T O  do Contribuinte - Feira Livre" | `selection dialog` | `TFrm_PorContribuinteDatas` | 20 |  | title |
| 2 | "E X T R A T O  do Contribuinte - G E R A L" | `selection dialog` | `TFrm_PorContribuinteDatas` | 4 |  | title |
| 1 | "Feira - Inscrições" | sub-menu |  |  |  |  |
| 2 | "Feira - Atividades" | `open form` | `TFrm_Feira_Atividades` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório de Feira - Atividades" | `list report` | `TFrm_Relatorio89` |  |  |  |
| 2 | "Feira - Inscrições" | `open form` | `TFrm_Feira_Inscricao` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório de Feira - Inscrições" | `list report` | `TFrm_Relatorio90` |  |  |  |
Menu "Cemitérios":
| 1 | "Cemitérios" | `open form` | `TFrm_Cemiterios` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório dos Cemitérios" | `list report` | `TFrm_Relatorio79` |  |  |  |
| 1 | "Lotes" | `open form` | `TFrm_Lotes` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório dos Lotes" | `list report` | `TFrm_Relatorio80` |  |  |  |
| 2 | "Guia de Sepultamento - Recebimentos por Período" | `selection dialog` | `TFrm_Datas` | 6 | "GUIA DE SEPULTAMENTO" | title |
| 2 | "Guia de Sepultamento - Devedores por Período" | `selection dialog` | `TFrm_Datas` | 8 | "GUIA DE SEPULTAMENTO" | title |
| 2 | "Guia de Sepultamento - Dívida Ativa por Ano" | `year report` | `TFrm_DividaAtivaAno` |  | "GUIA DE SEPULTAMENTO" | TTRIBUTO |
| 2 | "Guia de Sepultamento - Recebimentos Dívida Ativa por Período" | `selection dialog` | `TFrm_Datas` | 10 | "GUIA DE SEPULTAMENTO" | title |
| 2 | "E X T R A T O  do Contribuinte - Guia de Sepultamento" | `selection dialog` | `TFrm_PorContribuinteDatas` | 21 |  | title |
| 2 | "E X T R A T O  do Contribuinte - G E R A L" | `selection dialog` | `TFrm_PorContribuinteDatas` | 4 |  | title |
| 2 | "Venda de Lotes - Recebimentos por Período" | `selection dialog` | `TFrm_Datas` | 6 | "LOTE CEMITERIO" | title |
| 2 | "Venda de Lotes - Devedores por Período" | `selection dialog` | `TFrm_Datas` | 8 | "LOTE CEMITERIO" | title |
| 2 | "Venda de Lotes - Dívida Ativa por Ano" | `year report` | `TFrm_DividaAtivaAno` |  | "LOTE CEMITERIO" | TTRIBUTO |
| 2 | "Venda de Lotes - Recebimentos Dívida Ativa por Período" | `selection dialog` | `TFrm_Datas` | 10 | "LOTE CEMITERIO" | title |
| 2 | "E X T R A T O  do Contribuinte - Venda de Lotes" | `selection dialog` | `TFrm_PorContribuinteDatas` | 23 |  | title |
| 2 | "E X T R A T O  do Contribuinte - G E R A L" | `selection dialog` | `TFrm_PorContribuinteDatas` | 4 |  | title |
| 2 | "Taxa de Cemitério - Recebimentos por Período" | `selection dialog` | `TFrm_Datas` | 6 | "TAXA CEMITERIO" | title |
| 2 | "Taxa de Cemitério - Devedores por Período" | `selection dialog` | `TFrm_Datas` | 8 | "TAXA CEMITERIO" | title |
| 2 | "Taxa de Cemitério - Dívida Ativa por Ano" | `year report` | `TFrm_DividaAtivaAno` |  | "TAXA CEMITERIO" | TTRIBUTO |
| 2 | "Taxa de Cemitério - Recebimentos Dívida Ativa por Período" | `selection dialog` | `TFrm_Datas` | 10 | "TAXA CEMITERIO" | title |
| 2 | "E X T R A T O  do Contribuinte - Taxa de Cemitério" | `selection dialog` | `TFrm_PorContribuinteDatas` | 22 |  | title |
| 2 | "E X T R A T O  do Contribuinte - G E R A L" | `selection dialog` | `TFrm_PorContribuinteDatas` | 4 |  | title |
Menu "Transmissão - XMLs":
| 1 | "Gerar XMLs..." | `open form` | `TFrm_FiscoraXMLs` |  |  | folder FiscoraXMLs |
Menu "Documentos":
| 1 | "Requerimento" | `open form` | `TFrm_Requerimentos` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório dos Requerimentos" | `list report` | `TFrm_Relatorio65` |  |  |  |
| 1 | "Ofício" | `open form` | `TFrm_Oficios` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório dos Ofícios" | `list report` | `TFrm_Relatorio64` |  |  |  |
| 1 | "Declaração" | `open form` | `TFrm_Declaracoes` |  |  | record form |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório das Declarações" | `list report` | `TFrm_Relatorio63` |  |  |  |
Menu "Bancos":
| 1 | "Identificação do Tributo no Código de Barras" | command |  |  |  | tribute-code list |
| 1 | "Baixar Remessa Bancária" | sub-menu |  |  |  |  |
| 2 | "Banco do Brasil" | `open form` | `TFrm_Baixar` |  |  | settlement bank 1 |
| 2 | "Caixa Econômica Federal" | `open form` | `TFrm_Baixar` |  |  | settlement bank 104 |
| 2 | "Bradesco" | `open form` | `TFrm_Baixar` |  |  | settlement bank 237 |
| 2 | "Bradesco - CNAB 400" | `open form` | `TFrm_Baixar` |  |  | settlement bank 2237 |
| 2 | "Banco do Nordeste" | `open form` | `TFrm_Baixar` |  |  | settlement bank 4 |
| 1 | "RCB800 - Banco do Brasil - Arrecadação via Lista de Débitos" | `open form` | `TFrm_RCB800` |  |  | folder REMESSA_BB |
Menu "Apoio":
| 1 | "Atualizar Banco de Dados" | `open form` | `TFrm_AtualizarBanco` |  |  | schema update with restart |
| 1 | "Atualizar Banco de Dados II" | `open form` | `TFrm_AtualizarBancoII` |  |  | schema update with restart |
| 1 | "Atualizar Banco de Dados III" | `open form` | `TFrm_AtualizarBancoIII` |  |  | schema update with restart |
| 1 | "Importação III" | `open form` for administrators only | `TFrm_Importa3` |  |  |  |
| 1 | "Importaçao - Atual" | `open form` for administrators only | `TFrm_ImportacaoKDAtual` |  |  | hidden |
| 1 | "Importação - Lirotama" | `open form` for administrators only | `TFrm_ImportacaoEspecial` |  |  | hidden |
| 1 | "Importação de Campos Blob" | `open form` for administrators only | `TFrm_ImportacaoBlob` |  |  | hidden |
| 1 | "Importação - Sorvalem" | sub-menu |  |  |  | hidden |
| 2 | "Importa" | `open form` for administrators only | `TFrm_ImportacaoKDAntigo` |  |  |  |
| 1 | "Importação - Ruvena" | sub-menu |  |  |  | hidden |
| 2 | "Importação - Ruvena" | `open form` for administrators only | `TFrm_ImportaRUVENA` |  |  |  |
| 1 | "Importa Notas Avulsas - Sistema Antigo" | `open form` for administrators only | `TFrm_ImportacaoNotaFiscal` |  |  | hidden |
| 1 | "Importação Fiscora K.D. Antigo - Caltiroba" | sub-menu |  |  |  | hidden |
| 2 | "Importar" | `open form` for administrators only | `TFrm_ImportacaoKDAntigo` |  |  |  |
| 1 | "Importação Fiscora K.D. Novo" | sub-menu |  |  |  | hidden |
| 2 | "Importação Geral" | `open form` for administrators only | `TFrm_Importa1` |  |  |  |
| 2 | "- Importação Geral - " | `open form` for administrators only | `TFrm_Importa` |  |  | hidden |
| 1 | "Importação - Dembuco" | sub-menu |  |  |  | hidden |
| 2 | "Importação Geral - Dembuco" | `open form` for administrators only | `TFrm_Importa2` |  |  |  |
| 1 | "Importação - TOMERU / DORVINA" | sub-menu |  |  |  | hidden |
| 2 | "Importação Geral - TOMERU / DORVINA" | `open form` for administrators only | `TFrm_ImportaTOMERU` |  |  |  |
| 1 | "Importação - Quelari" | sub-menu |  |  |  | hidden |
| 2 | "Importação Geral - Quelari" | `open form` for administrators only | `TFrm_ImportaQuelari` |  |  |  |
| 1 | "Importação - Molvaia" | sub-menu |  |  |  | hidden |
| 2 | "Importação Geral" | `open form` for administrators only | `TFrm_ImportaMolvaia` |  |  |  |
| 1 | "Importação - Lirotama" | sub-menu |  |  |  | hidden |
| 2 | "Atividades TLF" | `open form` | `TFrm_ExcelAtividadesTLF` |  |  |  |
| 1 | "Nomeclaturas" | command |  |  |  | classification list |
Menu "Refatoração":
| 1 | "Refatoração - 01" | `open form` | `TFrm_IndicesNovos` |  |  |  |
| 1 | "Refatoração - 02" | `open form` | `TFrm_SPNovas` |  |  |  |
| 1 | "Ajusta importação do IPTU" | `open form` | `TFrm_AjusteImportacao01` |  |  |  |
Menu "Apoio M.":
| 1 | "Empresa Nova" | sub-menu |  |  |  |  |
| 2 | "Limpa tabelas" | `open form` | `TFrm_LimpaBancoGeral` |  |  |  |
| 1 | "Mostra Usuário" | without action |  |  |  |  |
Menu "Gestão":
| 1 | "Alíquotas" | sub-menu |  |  |  |  |
| 2 | "Alíquota Terreno..." | `open form` for administrators only | `TFrm_AliquotaT` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório Alíquota Terreno" | `list report` | `TFrm_Relatorio12` |  |  |  |
| 2 | "Alíquota Edificação..." | `open form` for administrators only | `TFrm_AliquotaE` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório Alíquota Edificação" | `list report` | `TFrm_Relatorio13` |  |  |  |
| 2 | "Alíquota ISSQN" | `open form` for administrators only | `TFrm_AliquotaISSQN` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório Alíquota ISSQN" | `list report` | `TFrm_Relatorio85` |  |  |  |
| 2 | "Alíquota ITBI - Sem Financiamento" | `open form` for administrators only | `TFrm_AliquotaITBI_SF` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório Alíquota ITBI - Sem Financiamento" | `list report` | `TFrm_Relatorio101` |  |  |  |
| 2 | "Alíquota ITBI - Com Financiamento" | `open form` for administrators only | `TFrm_AliquotaITBI_CF` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório Alíquota ITBI - Com Financiamento" | `list report` | `TFrm_Relatorio102` |  |  |  |
| 1 | "Indexadores" | sub-menu |  |  |  |  |
| 2 | "IGPM..." | `open form` for administrators only | `TFrm_IGPM` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório IGPM" | `list report` | `TFrm_Relatorio17` |  |  |  |
| 2 | "IPCA..." | `open form` for administrators only | `TFrm_IPCA` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório IPCA" | `list report` | `TFrm_Relatorio18` |  |  |  |
| 1 | "Fatores" | sub-menu |  |  |  |  |
| 2 | "Localização..." | `open form` for administrators only | `TFrm_FLOCALIZACAO` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório Localização" | `list report` | `TFrm_Relatorio19` |  |  |  |
| 2 | "Conservação..." | `open form` for administrators only | `TFrm_FConservacao` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório Conservação" | `list report` | `TFrm_Relatorio20` |  |  |  |
| 2 | "Pedologia..." | `open form` for administrators only | `TFrm_FPedologia` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório Pedologia" | `list report` | `TFrm_Relatorio21` |  |  |  |
| 2 | "Topografia..." | `open form` for administrators only | `TFrm_FTopografia` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório Topografia" | `list report` | `TFrm_Relatorio22` |  |  |  |
| 2 | "Situação..." | `open form` for administrators only | `TFrm_FSituacao` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório Situação" | `list report` | `TFrm_Relatorio23` |  |  |  |
| 2 | "Tipo Imóvel..." | `open form` for administrators only | `TFrm_FTipoImovel` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório Tipo Imóvel" | `list report` | `TFrm_Relatorio24` |  |  |  |
| 1 | "Taxas" | sub-menu |  |  |  |  |
| 2 | "Taxa Expediente..." | `open form` for administrators only | `TFrm_TExpediente` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório Taxa Expediente" | `list report` | `TFrm_Relatorio14` |  |  |  |
| 2 | "Taxa Limpeza..." | `open form` for administrators only | `TFrm_TLimpeza` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório Taxa Limpeza" | `list report` | `TFrm_Relatorio15` |  |  |  |
| 2 | "Taxa Melhoria..." | `open form` for administrators only | `TFrm_TMELHORIA` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório Taxa Melhoria" | `list report` | `TFrm_Relatorio16` |  |  |  |
| 1 | "Descontos" | sub-menu |  |  |  |  |
| 2 | "Desconto IPTU" | `open form` for administrators only | `TFrm_DescontoIPTU` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório dos Descontos do IPTU" | `list report` | `TFrm_Relatorio67` |  |  |  |
| 2 | "Desconto TLF" | `open form` for administrators only | `TFrm_DescontoTLF` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório dos Descontos da TLF" | `list report` | `TFrm_Relatorio68` |  |  |  |
| 2 | "Desconto TAXI" | `open form` for administrators only | `TFrm_DescontoTaxi` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório dos Descontos do TAXI" | `list report` | `TFrm_Relatorio69` |  |  |  |
| 1 | "Receitas Contábeis" | sub-menu |  |  |  |  |
| 2 | "Receitas Contábeis" | `open form` for administrators only | `TFrm_Receitas` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório das Receitas Contábeis" | `list report` | `TFrm_Relatorio66` |  |  |  |
| 2 | "Importa Receitas Novas" | `open form` | `TFrm_Excel23` |  |  |  |
| 2 | "Ajusta Receitas" | `open form` | `TFrm_EmentarioReceitaLDO` |  |  |  |
| 1 | "Cálculo TLF" | sub-menu |  |  |  |  |
| 2 | "Cálculo TLF" | `open form` for administrators only | `TFrm_Calculo_TLF` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório Cálculo TLF" | `list report` | `TFrm_Relatorio43` |  |  |  |
| 2 | "Repete Itens do Cálculo da TLF para outro exercício" | `open form` for administrators only | `TFrm_RepeteCalculoTLF` |  |  |  |
| 2 | "Exclui Itens do Cálculo da TLF" | `open form` for administrators only | `TFrm_ExcluiCalculoTLF` |  |  |  |
| 1 | "Tipos Táxi" | sub-menu |  |  |  |  |
| 2 | "Tipos de Táxi" | `open form` for administrators only | `TFrm_Taxi_Tipos` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório dos Tipos de Táxi" | `list report` | `TFrm_Relatorio57` |  |  |  |
| 1 | "Cálculo TÁXI" | sub-menu |  |  |  |  |
| 2 | "Cálculo TÁXI" | `open form` for administrators only | `TFrm_CalculoTaxi` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório Cálculo TÁXI" | `list report` | `TFrm_Relatorio83` |  |  |  |
| 1 | "Tabela - I R R F" | sub-menu |  |  |  |  |
| 2 | "Tabela - I R R F" | `open form` for administrators only | `TFrm_IRRF` |  |  | record form |
| 1 | "Cálculo Cemitério" | sub-menu |  |  |  |  |
| 2 | "Cálculo Cemitério" | `open form` for administrators only | `TFrm_Calculo_Cemiterio` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório Cálculo Cemitério" | `list report` | `TFrm_Relatorio84` |  |  |  |
| 1 | "Assinaturas" | sub-menu |  |  |  |  |
| 2 | "Assinaturas" | `open form` for administrators only | `TFrm_Assinaturas` |  |  | record form |
| 2 | "Relatórios" | sub-menu |  |  |  |  |
| 3 | "Relatório das Assinaturas" | `list report` | `TFrm_Relatorio59` |  |  |  |
| 1 | "Publicar Certidões ON-LINE" | `open form` | `TFrm_PublicarCertidao` |  |  | publishing close step |
| 1 | "Publicar Certidões de Imóveis ON-LINE" | `open form` | `TFrm_PublicarCertidaoImovel` |  |  | publishing close step |
| 1 | "Publicar TLF - ON-LINE" | `open form` | `TFrm_PublicarTLF` |  |  | publishing close step |
Menu "Geração":
| 1 | "I P T U" | sub-menu |  |  |  |  |
| 2 | "Gerar - I P T U" | `open form` for administrators only | `TFrm_GerarIPTU` |  |  |  |
| 2 | "Gerar - I P T U por Inscrição" | `open form` for administrators only | `TFrm_GerarIPTU_Inscricao` |  |  |  |
| 2 | "Excluir - I P T U" | `open form` for administrators only | `TFrm_ExcluirIPTU` |  |  |  |
| 2 | "Excluir - IPTU por Inscrição" | `open form` for administrators only | `TFrm_ExcluirIPTU_2` |  |  |  |
| 2 | "Calcular - I P T U" | `open form` for administrators only | `TFrm_CalcularIPTU` |  |  |  |
| 2 | "Verifica Alíquota do IPTU - Não Recalcula." | `open form` for administrators only | `TFrm_VerificaAliquota` |  |  |  |
| 1 | "T L F" | sub-menu |  |  |  |  |
| 2 | "Gerar - T L F" | `open form` for administrators only | `TFrm_Geracao` |  |  | generation mode: tribute "1", action "G" |
| 2 | "Excluir - T L F" | `open form` for administrators only | `TFrm_Geracao` |  |  | generation mode: tribute "1", action "E" |
| 1 | "T Á X I" | sub-menu |  |  |  |  |
| 2 | "Gerar - T Á X I" | `open form` for administrators only | `TFrm_Geracao` |  |  | generation mode: tribute "2", action "G" |
| 2 | "Excluir - T Á X I " | `open form` for administrators only | `TFrm_Geracao` |  |  | generation mode: tribute "2", action "E" |
| 1 | "Taxa de Cemitério" | sub-menu |  |  |  |  |
| 2 | "Gerar - Taxa de Cemitério" | `open form` for administrators only | `TFrm_Geracao` |  |  | generation mode: tribute "3", action "G" |
| 2 | "Excluir - Taxa de Cemitério" | `open form` for administrators only | `TFrm_Geracao` |  |  | generation mode: tribute "3", action "E" |
| 1 | "TSE / TRE" | sub-menu |  |  |  |  |
| 2 | "TSE / TRE - 2020/2022" | `open form` | `TFrm_TSE_TRE` |  |  | folder TSE_TRE |
Menu "Usuários":
| 1 | "Usuários..." | `open form` for administrators only | `TFrm_Usuarios` |  |  | record form; users register with restart |
| 1 | "Relatórios" | sub-menu |  |  |  |  |
| 2 | "Relatório dos Usuários" | `list report` | `TFrm_Relatorio9` |  |  |  |
Menu "Acesso Remoto":
| 1 | "Acesso Remoto" | command |  |  |  | remote access |
Item "Sair":
)TABLE";

// One row of the tables in plain values. It is filled by position for the header lines and by name
// for the item lines, so moving a member up or down changes what the short form in expectedItems()
// sets.
struct Expected {
    // Depth in the menu: 0 for an entry of the bar itself, 1 to 3 for the items below it, the same
    // counting as MenuItem::level and walk().
    int level = 0;
    // The kind keeps its backquotes and any words after them, such as "for administrators only",
    // because the comparison reads flags out of that tail. Window and filter are stored without
    // their quotes.
    QString caption, kind, window, notes, filtro;
    // Report kind number; an empty cell gives 0, which is also what an item without a number must
    // hold.
    int tipo = 0;
};

// Turns the text tables into one flat list in reading order. A header line becomes a row of depth
// 0 and the lines under it keep the depth from their first cell, so parent and child stay
// neighbours just as in the item table and in a walk of the built menus.
std::vector<Expected> expectedItems()
{
    std::vector<Expected> rows;
    // Only the header lines match, since an item line begins with a bar. Menu "Órgão": gives the
    // captures Menu and Órgão. The two anchors keep a caption cell with quotes inside a table row
    // from being taken for a header.
    static const QRegularExpression header(u"^(Menu|Item) \"(.*)\":$"_s);
    // The raw string opens with a line break, so its first part is empty; skipping empty parts
    // drops it instead of reporting it as a bad row.
    for (const QString& line : QString::fromUtf8(kTabelasDoMenu).split(u'\n', Qt::SkipEmptyParts)) {
        if (const auto m = header.match(line); m.hasMatch()) {
            // The members left out stay empty or 0: a head has no window, number, filter or notes.
            // An Item line such as "Sair" sits on the bar like a menu but is expected as a
            // command, not as a sub-menu.
            rows.push_back({0, m.captured(2), m.captured(1) == u"Menu"_s ? u"sub-menu"_s : u"command"_s});
            continue;
        }
        // An item row starts and ends with a bar, so splitting gives an empty part at both ends
        // around the seven cells: 9 parts, with the depth in part 1 and the notes in part 7. A bar
        // inside a cell would shift the columns and is caught by the count.
        const QStringList cols = line.split(u'|');
        if (cols.size() != 9) {
            // ADD_FAILURE marks the test as failed and goes on; the ASSERT macros cannot be used
            // here because they return without a value and this function returns one. The dropped
            // row also makes the later comparison of sizes fail.
            ADD_FAILURE() << "bad row: " << line.toStdString();
            continue;
        }
        // Strips one pair of quotes or backquotes, judged by the first character alone, so a
        // quoted cell must also end with its quote. An empty cell or one without quotes comes back
        // trimmed and otherwise unchanged.
        auto unquote = [](QString s) {
            s = s.trimmed();
            if (s.startsWith(u'"') || s.startsWith(u'`')) s = s.mid(1, s.size() - 2);
            return s;
        };
        Expected e;
        e.level = cols[1].trimmed().toInt();
        // The cell is trimmed first and its quotes are cut off afterwards, in that order, so
        // blanks inside the quotes survive. "Excluir - T Á X I " keeps its closing blank, and the
        // tests that look this item up by caption have to spell it the same way.
        e.caption = cols[2].trimmed().mid(1, cols[2].trimmed().size() - 2);  // keeps inner and closing blanks
        e.kind = cols[3].trimmed();
        e.window = unquote(cols[4]);
        // toInt() returns 0 for an empty cell, so rows without a report kind need no case of their
        // own.
        e.tipo = cols[5].trimmed().toInt();
        // "(unchanged)" says the command leaves the tribute filter as it is. The item expresses
        // that with an empty filter, the same as an empty cell, so both are read as an empty
        // string.
        e.filtro = cols[6].trimmed() == u"(unchanged)"_s ? QString() : unquote(cols[6]);
        e.notes = cols[7].trimmed();
        rows.push_back(e);
    }
    return rows;
}

// Gives the text the tables use for a kind, backquotes included, so that it can be compared with
// the start of the kind column. The switch has no default label, which lets a compiler that checks
// enum switches point out a newly added kind.
QString kindOf(const MenuItem& item)
{
    switch (item.kind) {
    case MenuKind::SubMenu: return u"sub-menu"_s;
    case MenuKind::NoAction: return u"without action"_s;
    case MenuKind::Command: return u"command"_s;
    case MenuKind::OpenForm: return u"`open form`"_s;
    case MenuKind::ListReport: return u"`list report`"_s;
    case MenuKind::SelectionDialog: return u"`selection dialog`"_s;
    case MenuKind::YearReport: return u"`year report`"_s;
    // Separators do not appear in the tables and commandRows() leaves them out; the text returned
    // after the switch would simply match no row if one slipped through.
    case MenuKind::Separator: break;
    }
    return u"separator"_s;
}

// The items that the tables list, in table order: separators are dropped, and so are items flagged
// Popup, which have no row there. The result points into the container behind menuItems(), so that
// container has to outlive the list and must not be rebuilt while the pointers are in use.
std::vector<const MenuItem*> commandRows()
{
    std::vector<const MenuItem*> rows;
    for (const auto& item : menuItems())
        if (item.kind != MenuKind::Separator && !item.has(Popup)) rows.push_back(&item);
    return rows;
}

// Looks an item up by its caption without the accelerator mark and returns the first hit in table
// order. Sub-menu heads are skipped, so "I P T U" finds the form and not the head of the same name
// under "Geração". Where two commands share a caption, as "Importação Geral" does, the window name
// picks one.
const MenuItem& find(const QString& caption, const QString& window = {})
{
    for (const auto& item : menuItems())
        if (item.kind != MenuKind::SubMenu && captionWithoutAccelerator(item.caption) == caption &&
            (window.isEmpty() || item.window == window))
            return item;
    // Throwing instead of returning some fallback makes a mistyped caption fail the test with the
    // caption in the message. The function returns a reference, so it has no empty result to
    // offer.
    throw std::runtime_error("no item " + caption.toStdString());
}

// Compares each field of an item with the table row at the same position. Most expectations are
// read out of the free text in the notes column, so the wording there is part of the test: a note
// phrased differently would expect a flag to be off.
TEST(MenuTree, EveryItemMatchesTheMenuTables)
{
    const auto expected = expectedItems();
    const auto rows = commandRows();
    // Both lists are read with one index below, so a difference in length has to end the test
    // here. It also means a single missing item is reported as a count and not as a long run of
    // shifted rows.
    ASSERT_EQ(rows.size(), expected.size());
    // Matches the word title only at the start of the notes or after a semicolon: both "title;
    // hides ..." and "hidden; title" count, while the word in the middle of another phrase does
    // not.
    static const QRegularExpression title(u"(^|; )title\\b"_s);
    // Captures the whole run of backquoted names after "hides", joined by commas or "and". The run
    // stops at the first other text, so in "hides `Label2` and `iAno`; ..." it covers exactly the
    // two names; the next pattern then takes them apart.
    static const QRegularExpression hides(u"hides ((?:`\\w+`(?:, | and )?)+)"_s);
    static const QRegularExpression quoted(u"`(\\w+)`"_s);
    // A failing field does not stop the loop, since the checks inside are EXPECT and not ASSERT.
    // One run therefore lists the wrong fields of the whole table.
    for (size_t i = 0; i < rows.size(); ++i) {
        const MenuItem& item = *rows[i];
        const Expected& e = expected[i];
        // Adds the row number and caption to failures inside this turn of the loop. Captions
        // repeat across menus, for example "Relatórios", so the number is what identifies the row.
        SCOPED_TRACE(QStringLiteral("row %1 \"%2\"").arg(i).arg(e.caption).toStdString());
        EXPECT_EQ(item.level, e.level);
        EXPECT_EQ(captionWithoutAccelerator(item.caption), e.caption);
        // Only the start is compared because the kind column may go on: "`open form` for
        // administrators only" must begin with "`open form`". The rest of that cell is what the
        // AdminOnly and SemOrgao checks below read.
        EXPECT_TRUE(e.kind.startsWith(kindOf(item))) << kindOf(item).toStdString() << " vs " << e.kind.toStdString();
        EXPECT_EQ(item.window, e.window);
        EXPECT_EQ(item.tipoRelatorio, e.tipo);
        EXPECT_EQ(item.filtroTributo, e.filtro);
        EXPECT_EQ(item.has(AdminOnly), e.kind.contains(u"administrators only"_s));
        EXPECT_EQ(item.has(SemOrgao), e.kind.contains(u"without organisation"_s));
        // "hides" does not contain "hidden", so a dialog that hides some of its controls is not
        // mistaken for a hidden item. Items tied to a client code do carry the word, so they are
        // expected to have the Hidden flag as well.
        EXPECT_EQ(item.has(Hidden), e.notes.contains(u"hidden"_s));
        EXPECT_EQ(item.has(RecordForm), e.notes.contains(u"record form"_s));
        EXPECT_EQ(item.has(ParamAno), e.notes.contains(u"parameter ANO"_s));
        EXPECT_EQ(item.has(CaptionFromItem), e.notes.contains(u"dialog caption := the item's caption"_s));
        // The flag is compared only for selection dialogs, because the tables write "title" in the
        // notes of that kind alone. The rows of other kinds say nothing about it, so a difference
        // there goes unchecked by this line.
        if (item.kind == MenuKind::SelectionDialog) EXPECT_EQ(item.has(Title), title.match(e.notes).hasMatch());
        if (item.kind == MenuKind::YearReport) {
            // The order of the tests decides: `TributoTodos` first, then "no TTRIBUTO", and
            // anything else means the item's own filter. A bare "TTRIBUTO" or "TTRIBUTO;
            // `cdsIndexador`" thus ends as Filtro.
            const auto t = e.notes.contains(u"TributoTodos"_s) ? YearTributo::Todos
                           : e.notes.contains(u"no TTRIBUTO"_s)  ? YearTributo::None
                                                                 : YearTributo::Filtro;
            EXPECT_EQ(item.yearTributo, t);
        }
        // Names are collected in the order of the notes and the lists are compared as sequences,
        // so an item must hold its hidden controls in the same order as its row. A row without
        // "hides" expects an empty list.
        QStringList hidden;
        if (const auto m = hides.match(e.notes); m.hasMatch())
            for (auto it = quoted.globalMatch(m.captured(1)); it.hasNext();) hidden << it.next().captured(1);
        EXPECT_EQ(item.hiddenControls, hidden);
        // Requires a quote right after "dialog caption ", so "dialog caption := the item's
        // caption" does not match here; that form is covered by the CaptionFromItem flag. No match
        // expects an empty text.
        const auto dialogCaption = QRegularExpression(u"dialog caption \"([^\"]*)\""_s).match(e.notes);
        EXPECT_EQ(item.dialogCaptionText, dialogCaption.hasMatch() ? dialogCaption.captured(1) : QString());
        const auto button = QRegularExpression(u"button `Botao_Salvar` caption \"([^\"]*)\""_s).match(e.notes);
        EXPECT_EQ(item.buttonCaptionText, button.hasMatch() ? button.captured(1) : QString());
        // One note yields two values: "item `NotificaoTLFBertual`; hidden, shown for client code
        // 25" gives the object name and the number 25. Items without it must have no object name
        // and client code 0.
        const auto client = QRegularExpression(u"item `(\\w+)`; hidden, shown for client code (\\d+)"_s).match(e.notes);
        EXPECT_EQ(item.objectName, client.hasMatch() ? client.captured(1) : QString());
        EXPECT_EQ(item.clientCode, client.hasMatch() ? client.captured(2).toInt() : 0);
        // Takes the digits after "settlement bank", such as 2237 for the CNAB 400 item. Items of
        // other windows must hold 0.
        const auto bank = QRegularExpression(u"settlement bank (\\d+)"_s).match(e.notes);
        EXPECT_EQ(item.banco, bank.hasMatch() ? bank.captured(1).toInt() : 0);
        // Reads a single digit and a single letter, so tribute "2", action "E" gives "2" and "E".
        // Both are kept as text, as in the item; rows without this note expect two empty strings.
        const auto generation = QRegularExpression(u"tribute \"(\\d)\", action \"(\\w)\""_s).match(e.notes);
        EXPECT_EQ(item.qualTributo, generation.hasMatch() ? generation.captured(1) : QString());
        EXPECT_EQ(item.gerarOuExcluir, generation.hasMatch() ? generation.captured(2) : QString());
        // Key phrases of the notes and the extra step each one stands for. A new MenuStep needs a
        // phrase here and in its row; otherwise the row expects None and the comparison fails.
        const std::pair<const char*, MenuStep> steps[] = {
            {"ChaveIPTU1", MenuStep::ChaveIPTU},           {"settlement bank", MenuStep::Baixa},
            {"generation mode", MenuStep::Geracao},        {"schema update with restart", MenuStep::AtualizaBanco},
            {"users register with restart", MenuStep::Usuarios}, {"publishing close step", MenuStep::Publicar},
            {"folder FiscoraXMLs", MenuStep::PastaXML},    {"folder REMESSA_BB", MenuStep::PastaRemessaBB},
            {"folder TSE_TRE", MenuStep::PastaTSE},        {"tribute-code list", MenuStep::CodigosTributo},
            {"classification list", MenuStep::Nomenclaturas}, {"remote access", MenuStep::AcessoRemoto}};
        // "Sair" comes from a header line and has no notes, so its step is recognised by depth and
        // caption. The loop after it replaces the value whenever a phrase is found, with the last
        // phrase winning.
        MenuStep step = e.level == 0 && e.caption == u"Sair"_s ? MenuStep::Sair : MenuStep::None;
        for (const auto& [text, s] : steps)
            if (e.notes.contains(QString::fromUtf8(text))) step = s;
        EXPECT_EQ(item.menuStep, step);
    }
}

// Walks the built menu bar back into rows of (depth, caption, visible, enabled), separators left out.
struct BuiltRow {
    // Depth as walk() counts it, starting at 0 on the bar.
    int level;
    QString caption;
    // Both are the action's own flags. An item inside a hidden sub-menu can still be visible by
    // its own flag, as "Importar" is, which agrees with the tables: they mark only the head as
    // hidden.
    bool visible, enabled;
    QString objectName;
};
// Goes through the actions depth first and writes a head before its children. That is the reading
// order of the tables, so the result can be compared with them by index. Rows are appended to the
// caller's list, which lets the recursion share one list.
void walk(const QList<QAction*>& actions, int level, std::vector<BuiltRow>& out)
{
    for (QAction* a : actions) {
        // Separators have no row in the tables; keeping one would shift every later index by one.
        if (a->isSeparator()) continue;
        out.push_back({level, captionWithoutAccelerator(a->text()), a->isVisible(), a->isEnabled(), a->objectName()});
        // An action that opens a menu returns it here, and its items are one level deeper. An
        // action without a menu returns null and ends the branch.
        if (a->menu()) walk(a->menu()->actions(), level + 1, out);
    }
}
// Builds a bar with the given answer to "can this item run" in place of the real registry, so a
// test can make chosen items unavailable. The rows hold copies of the texts and flags because the
// bar and its actions are destroyed on return.
std::vector<BuiltRow> buildRows(const std::function<bool(const MenuItem&)>& available)
{
    fw::ui::MenuBarRows bar;
    buildMenuBar(&bar, nullptr, available);
    std::vector<BuiltRow> rows;
    walk(bar.actions(), 0, rows);
    return rows;
}

// Follows the table through the real building step: the previous test compares the item data, this
// one the actions made from it.
TEST(MenuTree, MenuBarHoldsTheTwentySixMenusAndEveryItemInOrder)
{
    // Some items show only for their own client code. 0 is none of the codes 1, 5 and 25, so those
    // items stay hidden, as their notes say.
    core::CodigoCliente = 0;
    const auto rows = buildRows([](const MenuItem&) { return true; });
    const auto expected = expectedItems();
    ASSERT_EQ(rows.size(), expected.size());
    QStringList top;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].level, expected[i].level) << i;
        EXPECT_EQ(rows[i].caption, expected[i].caption) << i;
        // Visibility is checked against the word "hidden" alone. An unavailable item would still
        // be visible, only disabled, but the predicate above makes each one available so that this
        // plays no part.
        EXPECT_EQ(rows[i].visible, !expected[i].notes.contains(u"hidden"_s)) << expected[i].caption.toStdString();
        if (rows[i].level == 0) top << rows[i].caption;
    }
    // "Sair" sits on the bar beside the menus and counts as one of the 26, which is why it is also
    // the last entry.
    EXPECT_EQ(top.size(), 26);
    EXPECT_EQ(top.first(), u"Órgão"_s);
    EXPECT_EQ(top.last(), u"Sair"_s);
}

// Checks the links that are worked out from the depths: parent is an index into menuItems(), and
// order counts from 1 among the items of the same parent.
TEST(MenuTree, ParentAndOrderFollowTheDepths)
{
    const auto& items = menuItems();
    const MenuItem& importa = find(u"Importação Geral"_s, u"TFrm_Importa1"_s);
    // An item on the bar has no parent to index, so the check comes before items[importa.parent];
    // without it a wrong negative value would read outside the list.
    ASSERT_GE(importa.parent, 0);
    EXPECT_EQ(items[importa.parent].caption, u"Importação Fiscora K.D. Novo"_s);
    EXPECT_EQ(importa.order, 1);
    // Climbs two steps: the report stands at depth 3, its parent is the "Relatórios" head at depth
    // 2, and that one's parent is the "Assinaturas" head at depth 1. One step more reaches the
    // menu on the bar.
    const MenuItem& gestao = items[items[find(u"Relatório das Assinaturas"_s).parent].parent];
    EXPECT_EQ(gestao.caption, u"Assinaturas"_s);
    EXPECT_EQ(captionWithoutAccelerator(items[gestao.parent].caption), u"Gestão"_s);
    // "Gestão" is the 22nd entry of the bar when counted from 1 with "Órgão" first.
    EXPECT_EQ(items[gestao.parent].order, 22);
}

// Runs the build once for each code, with 2 as a code that none of the three notices belongs to.
// The expectation is a list, so it also fails when a second notice shows beside the right one.
TEST(MenuTree, TlfNoticeItemShownOnlyForItsClientCode)
{
    for (const auto& [code, shown] : std::vector<std::pair<int, QString>>{
             {1, u"NotificaoTLFBerlavia"_s}, {25, u"NotificaoTLFBertual"_s}, {5, u"NotificaoTLFPessala"_s}, {2, QString()}}) {
        // Has to be set before the bar is built, because each turn reads the visibility from a
        // freshly built bar.
        core::CodigoCliente = code;
        QStringList visible;
        for (const auto& row : buildRows([](const MenuItem&) { return true; }))
            if (row.objectName.startsWith(u"NotificaoTLF"_s) && row.visible) visible << row.objectName;
        EXPECT_EQ(visible, shown.isEmpty() ? QStringList() : QStringList{shown}) << code;
    }
    // The code is a global that the MenuTree tests do not otherwise reset, so it is put back to 0
    // for whichever test runs next.
    core::CodigoCliente = 0;
}

// Covers both the rule and its use: first a made-up predicate that refuses one window, then the
// real registry compared item by item with isAvailable().
TEST(MenuTree, ItemOfAnUnbuiltWindowIsShownDisabled)
{
    // Refuses exactly one window. "Importação III" is the only item that opens it and is not
    // hidden by its own flag, so a disabled state can be told apart from a hidden one.
    const auto rows = buildRows([](const MenuItem& item) { return item.window != u"TFrm_Importa3"_s; });
    for (const auto& row : rows) {
        if (row.caption == u"Importação III"_s) {
            EXPECT_TRUE(row.visible);
            EXPECT_FALSE(row.enabled);
        }
        // Items that name no window cannot wait for one. They stay enabled, even "Mostra Usuário",
        // which has no action at all.
        if (row.caption == u"Mostra Usuário"_s || row.caption == u"Sair"_s) EXPECT_TRUE(row.enabled);
    }
    // With the real registry every item is enabled exactly when its window or report is registered.
    fw::ui::MenuBarRows bar;
    core::buildMainMenu(&bar, nullptr);
    std::vector<BuiltRow> built;
    walk(bar.actions(), 0, built);
    // The walk of the bar and this list leave out the same separators, so index i means the same
    // item in both. The size check that follows guards the indexing.
    const auto rowsOfTable = commandRows();
    ASSERT_EQ(built.size(), rowsOfTable.size());
    // Heads are left out because their state depends on their children and not on a window of
    // their own.
    for (size_t i = 0; i < built.size(); ++i)
        if (rowsOfTable[i]->kind != MenuKind::SubMenu && built[i].visible)  // a hidden action reads as disabled
            EXPECT_EQ(built[i].enabled, isAvailable(*rowsOfTable[i])) << i;
    const auto count = core::countMainMenuItems();
    int commands = 0;
    // Adds 1 for each row that is not a head, as the bool converts to 0 or 1. Hidden items are
    // counted too, in line with countMainMenuItems().
    for (const auto* row : rowsOfTable) commands += row->kind != MenuKind::SubMenu;
    EXPECT_EQ(count.enabled + count.waiting, commands + 1);  // and "Empresas" of the exit button
}

// With every module loaded, each of the 398 commands of the menu, hidden ones included, opens the window or report
// it names: none waits for one that is not built.
TEST(MenuTree, EveryCommandOpensTheWindowOrReportItNames)
{
    // The list of names is compared before the numbers so that a failure prints which windows or
    // reports are waiting. By the sum checked in the previous test, 398 stands for the command
    // rows of the tables plus the one entry of the exit button.
    const auto count = core::countMainMenuItems();
    EXPECT_EQ(count.waitingTargets(), QStringList());
    EXPECT_EQ(count.waiting, 0);
    EXPECT_EQ(count.enabled, 398);
    // This item is hidden in the menu, so no other check on a visible row would look at its
    // window.
    EXPECT_TRUE(isAvailable(find(u"Certidao Negativa do Imóvel"_s, u"TFrm_PorImovelDatas2"_s)));
}

// A window that stands in for any registered one: it counts its instances and records what it saw when shown.
struct Shown {
    QString className, title, botaoSalvar, qualTributo, gerarOuExcluir;
    // The report kind is copied at that moment, since the next command overwrites the global. The
    // second number counts clicks on the `Botao_AtivaDesativa` button up to then.
    int tipoRelatorio = 0, ativaDesativa = 0;
    QStringList hidden;
};
std::vector<Shown> shown;
// alive goes up and down with the windows while created only goes up. Together they tell "opened
// and freed" (2 created, 0 alive) from "never opened" (0 and 0).
int alive = 0, created = 0;
bool throwOnShow = false;
// Names of the child widgets that menu commands hide or leave showing. A name missing here cannot
// appear in Shown::hidden, so a test that looks at another control has to add it first. The order
// also fixes the order of that list.
const QStringList kChildren{u"Label2"_s, u"iAno"_s, u"Label4"_s, u"PDesconto"_s, u"LDesconto"_s, u"LData"_s, u"dData"_s,
                            u"Imagem_001"_s, u"Imagem_004"_s, u"Imagem_104"_s, u"Imagem_237"_s};

// Replaces the real window in the registry, so that commands run without a database and without
// waiting for a user. It has one child for each name the commands look for, whichever window it
// stands for.
class FakeWindow : public QDialog {
public:
    // Children are created with this as parent, so Qt deletes them together with the window. Only
    // their object names matter, as the code that dresses a window has nothing else to recognise
    // them by; plain labels are enough for most.
    FakeWindow(const QString& className, QWidget* owner) : QDialog(owner), className_(className)
    {
        ++alive;
        ++created;
        for (const auto& name : kChildren) (new QLabel(this))->setObjectName(name);
        (new QPushButton(this))->setObjectName(u"Botao_Salvar"_s);
        (new QLineEdit(this))->setObjectName(u"QualTributo"_s);
        (new QLineEdit(this))->setObjectName(u"GerarOuExcluir"_s);
        // Counts its clicks instead of changing any state, which is how a test sees that a record
        // form was switched to browsing once before it was shown.
        auto* ativa = new QPushButton(this);
        ativa->setObjectName(u"Botao_AtivaDesativa"_s);
        QObject::connect(ativa, &QPushButton::clicked, this, [this] { ++ativaDesativa_; });
    }
    ~FakeWindow() override { --alive; }
    // QDialog::exec() is virtual, so a command that calls it through a QDialog pointer arrives
    // here. It takes a record and returns at once; no event loop runs and nothing appears on the
    // screen.
    int exec() override
    {
        // The values follow the member order of Shown up to ativaDesativa; hidden is filled in
        // below. The children can be used without a null check because the constructor made each
        // of them.
        Shown s{className_, windowTitle(), findChild<QPushButton*>(u"Botao_Salvar"_s)->text(),
                findChild<QLineEdit*>(u"QualTributo"_s)->text(), findChild<QLineEdit*>(u"GerarOuExcluir"_s)->text(),
                core::TipoRelatorio, ativaDesativa_};
        // isHidden() is true for a child that was hidden on purpose. isVisible() would not do, as
        // it is false for each child of a dialog that has not been shown.
        for (const auto& name : kChildren)
            if (findChild<QWidget*>(name)->isHidden()) s.hidden << name;
        shown.push_back(s);
        // Comes after the record is stored, so a window that fails is still counted in shown.
        if (throwOnShow) throw fw::Error(u"Falha ao abrir a tabela."_s);
        return 0;
    }

private:
    QString className_;
    int ativaDesativa_ = 0;
};

void registerFake(const QString& className)
{
    core::FeatureRegistry::add(className, [className](QWidget* owner) -> QDialog* { return new FakeWindow(className, owner); });
}

// One run of a report: its name, the title that was set at that moment and the parameters it
// received.
struct ReportCall {
    QString className, titulo;
    QVariantMap parameters;
};
std::vector<ReportCall> reports;
// The report counterpart of registerFake(). The title is copied from the global during the call,
// since it is not among the parameters and the next command may replace it.
void registerFakeReport(const QString& className)
{
    core::FeatureRegistry::addReport(className, [className](QWidget*, const QVariantMap& p) {
        reports.push_back({className, core::TituloRelatorio, p});
    });
}

class MenuCommands : public ::testing::Test {
protected:
    // Resets the records and globals that the commands write, so the result of a test does not
    // depend on which one ran before. The working folder, the client code and the bank names are
    // not among them; tests that set the folder clear it again.
    void SetUp() override
    {
        shown.clear();
        reports.clear();
        alive = created = 0;
        throwOnShow = false;
        // Most tests are not about rights, so the administrator is the starting point. The two
        // that need an ordinary user switch this off first.
        core::UsuarioAdministrador = true;
        core::AnoTrabalho = u"2022"_s;
        core::TituloSistema = u"Fiscora - 2022"_s;
        core::FiltroTributo = core::TributoTodos;
        core::TituloRelatorio.clear();
        core::TipoRelatorio = 0;
        // The default hooks would leave the event loop or start an outside program. These count
        // and note instead, and answer true as a successful start would. The former hooks are kept
        // for TearDown().
        previous_ = core::setMenuHooks({[this] { ++ended_; }, [this](const QString& p, const QString&) {
                                            started_ << p;
                                            return true;
                                        }});
    }
    // The hooks capture this, so they have to be taken out before the fixture is destroyed; a
    // later call would otherwise reach a dead object.
    void TearDown() override { core::setMenuHooks(previous_); }
    // Runs an item as a click in the menu would, with the fixture's widget in the place of the
    // main window.
    void run(const MenuItem& item) { runMenuItem(item, &owner_); }

    core::FeatureRegistry::Restorer registry_;  // the stand-ins registered here go with the test
    // Collects the messages that the commands show, and gives the prepared answers to questions,
    // so no box waits for a click.
    fw::testing::MessageRecorder messages_;
    QWidget owner_;
    core::MenuHooks previous_;
    int ended_ = 0;
    QStringList started_;
};

// Takes one item of each gated group and expects the message and no window. The users register has
// its own wording, with line breaks after the first word, so the texts are listed case by case.
TEST_F(MenuCommands, AdministratorGatesRefuseWithTheirMessages)
{
    const struct {
        QString caption, window, message;
    } cases[] = {
        {u"Importação III"_s, u"TFrm_Importa3"_s, u"Atenção, procedimento exclusivo do ADMINISTRADOR."_s},
        {u"Alíquota Terreno..."_s, u"TFrm_AliquotaT"_s, u"Atenção, procedimento exclusivo do ADMINISTRADOR."_s},
        {u"Gerar - I P T U"_s, u"TFrm_GerarIPTU"_s, u"Atenção, procedimento exclusivo do ADMINISTRADOR."_s},
        {u"Excluir - T Á X I "_s, u"TFrm_Geracao"_s, u"Atenção, procedimento exclusivo do ADMINISTRADOR."_s},
        {u"Usuários..."_s, u"TFrm_Usuarios"_s, u"Atenção!\r\rProcedimento exclusivo do ADMINISTRADOR."_s},
    };
    core::UsuarioAdministrador = false;
    for (const auto& c : cases) {
        // With the window registered, the rights check is the only thing left that can stop the
        // item. created staying 0 then shows that the window was not even built.
        registerFake(c.window);
        messages_.clear();
        run(find(c.caption, c.window));
        EXPECT_EQ(messages_.texts(), QStringList{c.message}) << c.caption.toStdString();
    }
    EXPECT_EQ(created, 0);
    // Counts the end of the program as well: the users register ends it after use, and a refused
    // call must not get that far.
    EXPECT_EQ(ended_, 0);
    // The generation item takes the title before it tests the user.
    EXPECT_EQ(core::TituloRelatorio, u"Excluir - T Á X I "_s);

    // The same item run again by an administrator proves that the refusal came from the rights and
    // not from the item or its registration.
    core::UsuarioAdministrador = true;
    messages_.clear();
    run(find(u"Importação III"_s));
    EXPECT_TRUE(messages_.texts().isEmpty());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].className, u"TFrm_Importa3"_s);
}

// The rate form beside this report is for administrators only, but its report is not. The second
// item is a form in the same menu that carries no such restriction.
TEST_F(MenuCommands, ReportsOpenToEveryUser)
{
    core::UsuarioAdministrador = false;
    registerFakeReport(u"TFrm_Relatorio12"_s);
    registerFake(u"TFrm_Excel23"_s);
    run(find(u"Relatório Alíquota Terreno"_s));
    run(find(u"Importa Receitas Novas"_s));
    EXPECT_TRUE(messages_.texts().isEmpty());
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(shown.size(), 1u);
}

// The title is the caption of the item and reaches the report through the global. The first report
// has no parameters; the second has ANO with the working year "2022", because its item is flagged
// ParamAno.
TEST_F(MenuCommands, ListReportTakesTitleFromItsCaption)
{
    registerFakeReport(u"TFrm_Relatorio41"_s);
    registerFakeReport(u"TFrm_Relatorio10"_s);
    run(find(u"Relatório dos Logradouros"_s));
    run(find(u"Relatório das Inscrições TLF - Ativas"_s));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].titulo, u"Relatório dos Logradouros"_s);
    EXPECT_TRUE(reports[0].parameters.isEmpty());
    EXPECT_EQ(reports[1].titulo, u"Relatório das Inscrições TLF - Ativas"_s);
    EXPECT_EQ(reports[1].parameters.value(u"ANO"_s).toString(), u"2022"_s);
    // List reports leave the tribute filter alone, so the value from SetUp() is still there.
    EXPECT_EQ(core::FiltroTributo, core::TributoTodos);
}

// In a caption the first ampersand marks the key and a later one is ordinary text: "I P T U -
// &Recebimentos & Outros" loses only the one before the R. Text without a mark comes back as it
// was.
TEST(MenuTitle, OnlyTheFirstAmpersandIsRemoved)
{
    EXPECT_EQ(captionWithoutAccelerator(u"&Relatório dos Logradouros"_s), u"Relatório dos Logradouros"_s);
    EXPECT_EQ(captionWithoutAccelerator(u"I P T U - &Recebimentos & Outros"_s), u"I P T U - Recebimentos & Outros"_s);
    EXPECT_EQ(captionWithoutAccelerator(u"Sem acelerador"_s), u"Sem acelerador"_s);
}

// The captions are served in order and a key once given is taken. "Órgão" gets R as its first
// plain letter, so "Relatórios Eventuais" goes on to the initial of its second word, E, before
// trying letters inside a word.
TEST(MenuAccelerators, EachCaptionTakesAFreeKeyCapitalInitialsFirst)
{
    const QStringList captions{u"Órgão"_s, u"Contribuintes"_s, u"Relatórios Eventuais"_s, u"Nota de Serviço"_s,
                               u"Notas"_s, u"-"_s};
    const QStringList expected{u"Ó&rgão"_s,                 // accented letters are not keys
                               u"&Contribuintes"_s,
                               u"Relatórios &Eventuais"_s,  // R is taken
                               u"&Nota de Serviço"_s,
                               u"N&otas"_s,                 // N is taken: its next free letter
                               u"-"_s};                     // nothing to take
    // The whole list is compared at once because each result depends on the captions before it; a
    // single caption tested alone would not show a conflict.
    EXPECT_EQ(captionsWithAccelerators(captions), expected);
    // A caption whose keys are all taken shares its first one.
    EXPECT_EQ(captionsWithAccelerators({u"Ab"_s, u"Ba"_s, u"Ba"_s}), (QStringList{u"&Ab"_s, u"&Ba"_s, u"&Ba"_s}));
}

// Checks the keys on the real bar. Captions without a mark in the expected list are those for
// which no letter was left, for example "Geração", whose G belongs to "Gestão".
TEST(MenuAccelerators, TopLevelMenusEachHaveAKeyOfTheirOwnWhileKeysLastAndAllDisabledSubMenusAreDisabled)
{
    core::CodigoCliente = 0;
    fw::ui::MenuBarRows bar;
    // Only the report of the organisation list is refused. The whole "Relatórios" sub-menu of the
    // first menu then has nothing to offer, which the second half of the test relies on.
    buildMenuBar(&bar, nullptr, [](const MenuItem& item) { return item.window != u"TFrm_Relatorio81"_s; });
    QStringList captions;
    for (QAction* menu : bar.actions()) captions << menu->text();
    // The 26 captions hold only 21 different letters: 21 menus get one of their own, five none (the arrows reach
    // them from a neighbour), and Alt with a letter never opens two menus in turn.
    const QStringList expected{u"Ó&rgão"_s,          u"&Contribuintes"_s,  u"Relatórios &Eventuais"_s,
                               u"Relatór&ios Bancos"_s, u"Certidão &Negativa"_s, u"&Habite-se / IPTU / ITBI"_s,
                               u"Nota de Ser&viço"_s,   u"&Alvarás"_s,          u"&Outras Taxas"_s,
                               u"ISS&QN"_s,             u"I R R &F"_s,          u"&T L F"_s,
                               u"Tá&xi"_s,              u"Feira &Livre"_s,      u"Ce&mitérios"_s,
                               u"Transmissão - XMLs"_s, u"&Documentos"_s,       u"&Bancos"_s,
                               u"A&poio"_s,             u"Refatoração"_s,       u"Apoio M."_s,
                               u"&Gestão"_s,            u"Geração"_s,           u"&Usuários"_s,
                               u"Acesso Remoto"_s,      u"&Sair"_s};
    EXPECT_EQ(captions, expected);
    // "Órgão" > "Relatórios" holds only the organisation list, which is not available here.
    QMenu* orgao = bar.actions().first()->menu();
    // The lines below go through this pointer, so a missing menu has to end the test here.
    ASSERT_TRUE(orgao);
    // Position 1 is the head "Relatórios", right after the form of the same menu; the caption
    // check that follows makes sure of it.
    QAction* relatorios = orgao->actions().at(1);
    EXPECT_EQ(captionWithoutAccelerator(relatorios->text()), u"Relatórios"_s);
    EXPECT_FALSE(relatorios->isEnabled());
    // The menu still holds its form, which is available, so one disabled sub-menu must not disable
    // the menu above it.
    EXPECT_TRUE(orgao->menuAction()->isEnabled());
}

// Measures the bar in a real layout, which needs a window that is shown and has the focus. How
// many entries fit on a line depends on the font, so the test checks relations, such as nothing
// beyond the edge, instead of fixed positions.
TEST(MenuAccelerators, MenuBarWrapsAt1366AndAltLetterOpensAMenuOnAnyLine)
{
    core::CodigoCliente = 0;
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new fw::ui::MenuBarRows(&window);
    // As the layout's menu bar the widget is given the full width above the content, which is what
    // forces it to break into lines.
    layout->setMenuBar(bar);
    layout->addWidget(new QLabel(u"fundo"_s), 1);
    buildMenuBar(bar, &window, [](const MenuItem&) { return true; });
    window.resize(1366, 700);
    window.show();
    // Activation and geometry are settled by events, so they have to be processed before anything
    // is measured or a key is sent.
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    const auto rows = bar->rows();
    // Without at least two lines the rest would prove nothing about wrapping.
    ASSERT_GE(rows.size(), 2);
    int shown = 0;
    for (QMenuBar* row : rows) {
        shown += int(row->actions().size());
        EXPECT_LE(row->geometry().right(), window.width());
        // QMenuBar puts entries that do not fit behind an extension button, found here by the
        // object name Qt gives it. It may exist and stay unseen, so its absence is fine and only
        // its being visible is an error.
        if (auto* overflow = row->findChild<QToolButton*>(u"qt_menubar_ext_button"_s)) EXPECT_FALSE(overflow->isVisible());
        for (QAction* action : row->actions()) EXPECT_LE(row->actionGeometry(action).right(), row->width()) << action->text().toStdString();
    }
    // Adds up the entries of the lines: 26 in all means that none was lost or put on two lines.
    EXPECT_EQ(shown, 26);
    // The same at a narrower window: more lines, nothing hidden.
    window.resize(800, 600);
    // The new width reaches the bar through resize events; reading the lines before they are
    // handled would give the old arrangement.
    QApplication::processEvents();
    EXPECT_GT(bar->rows().size(), rows.size());
    for (QMenuBar* row : bar->rows())
        if (auto* overflow = row->findChild<QToolButton*>(u"qt_menubar_ext_button"_s)) EXPECT_FALSE(overflow->isVisible());

    // Alt with the letter of a menu on the last line opens it (one whose key no other menu shares).
    auto keyOf = [](QAction* a) { return a->text().at(a->text().indexOf(u'&') + 1).toUpper(); };
    // Holds whichever entry of the last line qualifies; which one it is depends on where the lines
    // break, so the test picks it at run time.
    QAction* geracao = nullptr;
    for (QAction* a : bar->rows().last()->actions()) {
        // The entry also meets itself in the inner loop, so a count of 1 means that no other entry
        // has the same letter. An entry without a menu, such as "Sair", cannot show a popup and is
        // passed over.
        int sharing = 0;
        for (QAction* other : bar->actions()) sharing += keyOf(other) == keyOf(a);
        if (sharing == 1 && a->menu()) geracao = a;
    }
    ASSERT_TRUE(geracao);
    const QChar letter = keyOf(geracao);
    // Qt numbers its letter keys from Key_A without gaps, so the distance of the letter from A is
    // added: U is 20 places on and gives Key_U. This works for plain letters only, and accented
    // letters are not given as keys.
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_A + (letter.unicode() - u'A'), Qt::AltModifier, QString(letter).toLower());
    // Sent to the window and not to the bar, as a key press arrives when the focus is elsewhere in
    // the window. The bar has to notice it there and find the right line.
    QApplication::sendEvent(&window, &alt);
    QApplication::processEvents();
    EXPECT_TRUE(geracao->menu()->isVisible());
    // The popup would otherwise stay open while the window and bar are destroyed and could take
    // keys meant for the next test.
    geracao->menu()->close();
}

// Runs three dialogs in a row to show what each one changes and what it leaves from the one
// before. The state between the steps is part of the test, so their order cannot be changed
// freely.
TEST_F(MenuCommands, SelectionDialogSetsFilterKindTitleAndDressing)
{
    registerFake(u"TFrm_Datas"_s);
    registerFake(u"TFrm_ImprimeCarneIPTU"_s);
    registerFake(u"TFrm_PorContribuinteDatas"_s);
    run(find(u"T Á X I - Devedores por Período"_s));
    // The filter comes from its own column and the title from the caption, which is why one is
    // written "T A X I" and the other with the accent.
    EXPECT_EQ(core::FiltroTributo, u"T A X I"_s);
    EXPECT_EQ(core::TipoRelatorio, 8);
    EXPECT_EQ(core::TituloRelatorio, u"T Á X I - Devedores por Período"_s);

    // A statement sets its own kind and title and leaves the tribute of the last one-tribute report.
    run(find(u"E X T R A T O  do Contribuinte - G E R A L"_s));
    EXPECT_EQ(core::FiltroTributo, u"T A X I"_s);
    EXPECT_EQ(core::TipoRelatorio, 4);

    // A booklet notice keeps the title, hides the year and discount and renames the dialog and its button, which
    // takes an Alt letter of its own as the other notices' buttons have.
    run(find(u"Notificação - IPTU  /  Texo 02"_s));
    // The title is still that of the statement, because the notice items do not carry the Title
    // flag.
    EXPECT_EQ(core::TituloRelatorio, u"E X T R A T O  do Contribuinte - G E R A L"_s);
    ASSERT_EQ(shown.size(), 3u);
    // Kinds 8 and 5 were copied when each window was shown, so they prove that the number was set
    // before the window opened and not after it closed.
    EXPECT_EQ(shown[0].tipoRelatorio, 8);
    EXPECT_EQ(shown[2].tipoRelatorio, 5);
    EXPECT_EQ(shown[2].title, u"Notificação - IPTU"_s);
    EXPECT_EQ(shown[2].botaoSalvar, u"&Imprimir Notificação - I P T U"_s);
    EXPECT_EQ(shown[2].hidden, (QStringList{u"Label2"_s, u"iAno"_s, u"Label4"_s, u"PDesconto"_s}));
    EXPECT_TRUE(shown[0].hidden.isEmpty());
}

// Covers the three sources of TTRIBUTO: the item's own filter, the value for all tributes, and
// none at all. For the last one the parameter is missing, and reading it from the map gives an
// empty text.
TEST_F(MenuCommands, YearReportAsksTheYearAndPadsIt)
{
    registerFakeReport(u"TFrm_DividaAtivaAno"_s);
    registerFakeReport(u"TFrm_ResumoDividaAtiva"_s);
    const struct {
        QString caption, answer, aano, ttributo;
    } cases[] = {
        {u"I P T U - Dívida Ativa por Ano"_s, u"22"_s, u"0022"_s, u"I P T U"_s},
        {u"Certidão Negativa - Dívida Ativa por Ano"_s, u"2021"_s, u"2021"_s, u"CERTIDAO"_s},
        {u"G E R A L - Dívida Ativa por Ano"_s, u"7"_s, u"0007"_s, u"JESUS"_s},
        {u"Resumo Dívida Ativa por Ano"_s, u"2020"_s, u"2020"_s, QString()},
    };
    for (const auto& c : cases) {
        reports.clear();
        messages_.clear();
        // The question is asked inside run(), so its answer has to be waiting before the call.
        messages_.answerText(c.answer);
        run(find(c.caption));
        ASSERT_EQ(reports.size(), 1u) << c.caption.toStdString();
        // The answer is filled up with zeros to four digits and not moved into a century: "22"
        // becomes "0022" and "7" becomes "0007".
        EXPECT_EQ(reports[0].parameters.value(u"AANO"_s).toString(), c.aano);
        EXPECT_EQ(reports[0].parameters.value(u"TTRIBUTO"_s).toString(), c.ttributo);
        EXPECT_EQ(reports[0].titulo, c.caption);
        // The question itself is recorded as a message, so exactly one entry means that nothing
        // was said after it.
        ASSERT_EQ(messages_.messages().size(), 1u);
        EXPECT_EQ(messages_.messages()[0].caption, u"Atenção"_s);
        EXPECT_EQ(messages_.messages()[0].text, u"Informe Ano"_s);
    }
    // The general run passes every tribute but leaves the filter of the last one-tribute report.
    EXPECT_EQ(core::FiltroTributo, u"CERTIDAO"_s);
}

// An answer that is not valid and a cancelled question both end without a report, but only the
// first brings a message.
TEST_F(MenuCommands, YearReportRefusesAnythingButOneToFourDigits)
{
    registerFakeReport(u"TFrm_DividaAtivaAno"_s);
    // No input, five digits, a letter among digits, a leading blank and a sign. The blank shows
    // that the answer is not trimmed before it is tested.
    for (const QString& answer : {u""_s, u"12345"_s, u"20a2"_s, u" 22"_s, u"-1"_s}) {
        messages_.clear();
        messages_.answerText(answer);
        run(find(u"ISSQN - Dívida Ativa por Ano"_s));
        EXPECT_EQ(messages_.last(), u"Atenção, esse valor não é válido!"_s) << answer.toStdString();
    }
    EXPECT_TRUE(reports.empty());
    messages_.clear();
    // No value at all stands for leaving the question without an answer, unlike the empty text
    // above, which is an answer that gets refused.
    messages_.answerText(std::nullopt);
    core::FiltroTributo = core::TributoTodos;
    run(find(u"T L F - Dívida Ativa por Ano"_s));
    EXPECT_EQ(messages_.messages().size(), 1u);  // only the question
    EXPECT_TRUE(reports.empty());
    // Filter and title are set before the question, so they hold the values of this item even
    // though no report ran. A later command that leaves the filter alone will find "T L F".
    EXPECT_EQ(core::FiltroTributo, u"T L F"_s);
    EXPECT_EQ(core::TituloRelatorio, u"T L F - Dívida Ativa por Ano"_s);
    EXPECT_EQ(anoInformado(u"22"_s), u"0022"_s);
}

// Two runs must build two windows and leave none, so no command may keep a window for the next
// time. The second part repeats the check with an error thrown while the window is open.
TEST_F(MenuCommands, EachCommandOpensAFreshInstanceAndFreesItAlsoOnError)
{
    registerFake(u"TFrm_Logradouros"_s);
    run(find(u"Logradouros..."_s));
    run(find(u"Logradouros..."_s));
    EXPECT_EQ(created, 2);
    EXPECT_EQ(alive, 0);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].ativaDesativa, 1);  // record form put into browsing state before it is shown

    // An error out of exec() frees the window once its event loop is gone.
    throwOnShow = true;
    run(find(u"Logradouros..."_s));
    // A window released with deleteLater() goes only when its DeferredDelete event is delivered.
    // No event loop runs in the test, so that event is sent by hand before counting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(alive, 0);
    // The error does not come out of run(); its text is shown as a message.
    EXPECT_EQ(messages_.last(), u"Falha ao abrir a tabela."_s);
}

// Counts how often the throwing handler was entered. It is global because the lambda registered as
// the window's factory captures nothing.
int presses = 0;
// A QPointer turns null when its object is deleted, so the test can ask whether the window is gone
// without touching freed memory.
QPointer<QDialog> throwingWindow;

// Here the error comes from a button handler inside the window's own event loop, not from opening
// it. It must be told and swallowed there, so that the modal loop goes on and the user can
// continue in the same window.
TEST_F(MenuCommands, AnErrorOfAHandlerIsToldAndItsWindowStaysUsable)
{
    presses = 0;
    core::FeatureRegistry::add(u"TFrm_Logradouros"_s, [](QWidget* owner) -> QDialog* {
        auto* window = new QDialog(owner);
        throwingWindow = window;
        auto* novo = new QPushButton(u"Novo"_s, window);
        QObject::connect(novo, &QPushButton::clicked, window, [] {
            ++presses;
            // The database error carries its raw text and codes. The user is expected to see a
            // sentence about the lost connection, with the raw text kept as the detail.
            throw fw::data::DatabaseError(u"Error writing data to the connection."_s, -902, {335544727});
        });
        // While the window runs modally: its button pressed twice from the keyboard, then the window closed.
        QTimer::singleShot(0, window, [window, novo] {
            // Space presses the focused button. The second press is reached only if the error of
            // the first was caught on the way, before it could unwind into this function; two
            // entries in presses therefore prove it.
            QTest::keyClick(novo, Qt::Key_Space);
            QTest::keyClick(novo, Qt::Key_Space);
            // Ends the modal loop. Without it run() would not return.
            window->accept();
        });
        return window;
    });
    run(find(u"Logradouros..."_s));
    registerFake(u"TFrm_Logradouros"_s);
    EXPECT_EQ(presses, 2);
    // The window is freed after the command although its handler threw twice.
    EXPECT_TRUE(throwingWindow.isNull());
    ASSERT_EQ(messages_.messages().size(), 2u);
    // Each press must give its own complete message; the second one is not dropped for being the
    // same as the first.
    for (const fw::Message& m : messages_.messages()) {
        EXPECT_EQ(m.text, u"O banco de dados recusou a operação: a conexão com o banco de dados foi perdida. Não é possível "
                          u"saber se ela chegou a ser gravada: confira antes de repeti-la."_s);
        EXPECT_EQ(m.detail, u"Error writing data to the connection."_s);
        EXPECT_EQ(m.icon, fw::MessageIcon::Error);
    }
}

// Both kinds of window are followed by a restart message and the end hook, each with its own
// sentence. The program name in them comes from TituloSistema as the fixture set it.
TEST_F(MenuCommands, SchemaUpdateAndUsersRegisterEndTheProgramAfterTheirMessage)
{
    registerFake(u"TFrm_AtualizarBancoII"_s);
    registerFake(u"TFrm_Usuarios"_s);
    run(find(u"Atualizar Banco de Dados II"_s));
    EXPECT_EQ(messages_.last(), u"Atenção!\r\rPara atualização dos dados Fiscora - 2022 será reiniciado."_s);
    EXPECT_EQ(ended_, 1);

    throwOnShow = true;  // an error in the window still leads to the restart
    messages_.clear();
    run(find(u"Usuários..."_s));
    // The order counts: first the error of the window, then the restart message. The end hook has
    // now run twice in this test, since the counter is not reset between the two items.
    EXPECT_EQ(messages_.texts(), (QStringList{u"Falha ao abrir a tabela."_s,
                                             u"Atenção!\r\rPara atualização dos dados dos Usuários, o Fiscora - 2022 será reiniciado."_s}));
    EXPECT_EQ(ended_, 2);
    // The window that threw is waiting for its delayed deletion, so the event is delivered before
    // the windows are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(alive, 0);
}

// The items share one window and differ in the bank they choose. The number, the name, the title
// and the picture all have to agree.
TEST_F(MenuCommands, SettlementItemsChooseTheBank)
{
    // The names come from globals that other code fills in the program; the test sets the three it
    // compares with.
    core::NomeBancoBrasil = u"Banco do Brasil"_s;
    core::NomeBradesco = u"Bradesco"_s;
    core::NomeBancoNordeste = u"Banco do Nordeste"_s;
    registerFake(u"TFrm_Baixar"_s);
    // The number is shown with at least three digits: 4 becomes 004, while 2237 stays as it is.
    // The CNAB 400 item has its own number but shares the name and the picture of bank 237.
    const struct {
        QString caption;
        int banco;
        QString title, nome, imagem;
    } cases[] = {
        {u"Bradesco - CNAB 400"_s, 2237, u"Baixar Pagamentos  ( 2237 - Bradesco )"_s, u"Bradesco"_s, u"Imagem_237"_s},
        {u"Banco do Nordeste"_s, 4, u"Baixar Pagamentos  ( 004 - Banco do Nordeste )"_s, u"Banco do Nordeste"_s, u"Imagem_004"_s},
        {u"Banco do Brasil"_s, 1, u"Baixar Pagamentos  ( 001 - Banco do Brasil )"_s, u"Banco do Brasil"_s, u"Imagem_001"_s},
    };
    for (const auto& c : cases) {
        // Cleared on each turn so that shown[0] is the window of this case.
        shown.clear();
        // The window name is passed as well, so the item of the settlement window is meant even if
        // another command should carry the name of the bank.
        run(find(c.caption, u"TFrm_Baixar"_s));
        EXPECT_EQ(core::BancoBaixa, c.banco);
        EXPECT_EQ(core::NomeBancoBaixa, c.nome);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, c.title);
        // Starts from the four pictures and takes out the right one; those left must be hidden and
        // the one taken out must not be.
        QStringList pictures{u"Imagem_001"_s, u"Imagem_004"_s, u"Imagem_104"_s, u"Imagem_237"_s};
        pictures.removeOne(c.imagem);
        for (const auto& p : pictures) EXPECT_TRUE(shown[0].hidden.contains(p));
        EXPECT_FALSE(shown[0].hidden.contains(c.imagem));
    }
}

// The window learns what to do from two of its fields, one for the tribute and one for the action.
// The same class is opened twice here to show that the second run carries nothing over from the
// first.
TEST_F(MenuCommands, GenerationItemsDressTheSharedWindow)
{
    registerFake(u"TFrm_Geracao"_s);
    run(find(u"Gerar - T L F"_s));
    run(find(u"Excluir - T Á X I "_s));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, u"Gerar - T L F"_s);
    // The button has the caption of the item with an Alt letter added, while the window title
    // stays without a mark.
    EXPECT_EQ(shown[0].botaoSalvar, u"&Gerar - T L F"_s);
    EXPECT_EQ(shown[0].qualTributo, u"1"_s);
    EXPECT_EQ(shown[0].gerarOuExcluir, u"G"_s);
    EXPECT_FALSE(shown[0].hidden.contains(u"PDesconto"_s));
    EXPECT_FALSE(shown[0].hidden.contains(u"dData"_s));
    EXPECT_EQ(shown[1].title, u"Excluir - T Á X I "_s);
    EXPECT_EQ(shown[1].qualTributo, u"2"_s);
    EXPECT_EQ(shown[1].gerarOuExcluir, u"E"_s);
    // Excluding needs no date, so its label and field are hidden; for the generating item above
    // they stay.
    EXPECT_TRUE(shown[1].hidden.contains(u"LData"_s));
    EXPECT_TRUE(shown[1].hidden.contains(u"dData"_s));
}

// The commands create their export folder before the window opens. A temporary folder plays the
// working folder, so nothing is written beside the program.
TEST_F(MenuCommands, ExportFoldersAreMadeUnderTheWorkingFolder)
{
    QTemporaryDir dir;
    core::DiretorioSistema = dir.path();
    registerFake(u"TFrm_FiscoraXMLs"_s);
    registerFake(u"TFrm_RCB800"_s);
    registerFake(u"TFrm_TSE_TRE"_s);
    run(find(u"Gerar XMLs..."_s));
    run(find(u"RCB800 - Banco do Brasil - Arrecadação via Lista de Débitos"_s));
    run(find(u"RCB800 - Banco do Brasil - Arrecadação via Lista de Débitos"_s));  // folder already there
    run(find(u"TSE / TRE - 2020/2022"_s));
    EXPECT_TRUE(QDir(dir.filePath(u"FiscoraXMLs"_s)).exists());
    EXPECT_TRUE(QDir(dir.filePath(u"REMESSA_BB"_s)).exists());
    EXPECT_TRUE(QDir(dir.filePath(u"TSE_TRE"_s)).exists());
    // Only a part of the path is kept in the global, with a backslash on both sides, ready to be
    // put between a base folder and a file name.
    EXPECT_EQ(core::PastaRemessa, u"\\REMESSA_BB\\"_s);
    // Four runs, four windows: the second run of the same item, whose folder already exists, opens
    // its window like the first.
    EXPECT_EQ(shown.size(), 4u);
    // The fixture does not reset this global, and the temporary folder is removed at the end of
    // the test, so the path must not be left behind.
    core::DiretorioSistema.clear();
}

// Two of the keys are fixed texts and the third is the working year, "2022" from SetUp(). Changing
// the year in the fixture changes this expectation too.
TEST_F(MenuCommands, IptuItemPresetsTheKeys)
{
    registerFake(u"TFrm_IPTU"_s);
    run(find(u"I P T U"_s, u"TFrm_IPTU"_s));
    EXPECT_EQ(core::ChaveIPTU1, u"1.001.001.0001.0001"_s);
    EXPECT_EQ(core::ChaveIPTU2, u"00"_s);
    EXPECT_EQ(core::ChaveIPTU3, u"2022"_s);
}

// The same item is run without and then with the program in the working folder. Only the first run
// may show a message and only the second may start anything.
TEST_F(MenuCommands, RemoteAccessStartsTheProgramOfTheWorkingFolderOnly)
{
    QTemporaryDir dir;
    core::DiretorioSistema = dir.path();
    core::NomeEmpresaSuporte = u"Fiscora"_s;
    run(find(u"Acesso Remoto"_s, {}));
    EXPECT_EQ(messages_.last(), u"Atenção, favor entrar em contato com a Fiscora, solicite implantação de acesso remoto."_s);
    EXPECT_TRUE(started_.isEmpty());
    // An empty file is enough, because the start goes to the hook and nothing is executed; the
    // command just has to find a file of that name.
    QFile ammy(dir.filePath(u"Ammy.exe"_s));
    ASSERT_TRUE(ammy.open(QIODevice::WriteOnly));
    ammy.close();
    messages_.clear();
    run(find(u"Acesso Remoto"_s, {}));
    EXPECT_TRUE(messages_.texts().isEmpty());
    // The hook receives the full path inside the working folder and not the bare name, so the
    // system is not left to search for the program elsewhere.
    EXPECT_EQ(started_, QStringList{dir.filePath(u"Ammy.exe"_s)});
    core::DiretorioSistema.clear();
}

// The lists are single messages whose lines are divided by carriage returns, so they are checked
// by splitting or counting at that character.
TEST_F(MenuCommands, MessageCommandsShowTheirFixedLists)
{
    run(find(u"Identificação do Tributo no Código de Barras"_s));
    const QStringList linhas = messages_.last().split(u'\r');
    // 31 parts mean 30 breaks: this list has none after its last line. The size is asserted
    // because entries up to index 30 are read next.
    ASSERT_EQ(linhas.size(), 31);
    EXPECT_EQ(linhas[0], u"01 - IPTU,"_s);
    EXPECT_EQ(linhas[1], u"02 - Inexistente"_s);
    EXPECT_EQ(linhas[11], u"12 - Inexistente"_s);
    EXPECT_EQ(linhas[30], u"31 - Cobrança BB"_s);

    run(find(u"Nomeclaturas"_s));
    EXPECT_EQ(messages_.last(), u"01 - CNAE - Classificação Nacional de Atividades Econômicas\r02 - IPTU - Impostro Predial Urbano\r"_s);

    // Called directly, since this list belongs to the toolbar's exit button and has no row in the
    // menu tables.
    core::showClientList();
    const QString empresas = messages_.last();
    EXPECT_TRUE(empresas.startsWith(u"\r01 = Berlavia\r02 = Tomeru\r"_s));
    EXPECT_TRUE(empresas.contains(u"\r06 = Rubiaco\r08 = Vendrita\r"_s));
    EXPECT_TRUE(empresas.endsWith(u"\r17 = Prefeitura Municipal de Molvaia\r"_s));
    // One break opens the list and one closes each line, so 17 breaks enclose 16 lines. The
    // numbers run to 17 because 07 is not used, as the jump from 06 to 08 above shows.
    EXPECT_EQ(empresas.count(u'\r'), 17);

    messages_.clear();
    // An item without action must return quietly, with neither a window nor a message.
    run(find(u"Mostra Usuário"_s));
    EXPECT_TRUE(messages_.texts().isEmpty());
}

// The item closes the window it is given as owner, which is why the test passes one of its own and
// not the fixture's widget. This plain window has no question to ask and closes at once.
TEST_F(MenuCommands, SairClosesTheMainWindowWhichAsksItsQuestion)
{
    QMainWindow window;
    window.show();
    runMenuItem(find(u"Sair"_s), &window);
    EXPECT_FALSE(window.isVisible());
}

// A window whose first field takes typing; once it has been shown a moment it notes both fields and closes.
class TypingWindow : public QDialog {
public:
    // The fields are created in the order in which Tab visits them, and the first one takes the
    // focus when the window opens, so typed text starts there.
    explicit TypingWindow(QWidget* owner) : QDialog(owner)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(first_ = new QLineEdit(this));
        layout->addWidget(second_ = new QLineEdit(this));
    }
    // Unlike FakeWindow this one runs a real modal loop, because keys are only delivered while
    // events are processed. The timer closes it after 50 ms, which gives the waiting keys time to
    // arrive.
    int exec() override
    {
        QTimer::singleShot(50, this, [this] {
            // The contents are read before accept(), while the window and its fields still exist.
            typed = {first_->text(), second_->text()};
            accept();
        });
        return QDialog::exec();
    }
    // Static, as the command frees the window before the test can look at it.
    static inline QStringList typed;

private:
    QLineEdit* first_;
    QLineEdit* second_;
};

// Keys typed just after the menu key, before the window exists: posted to the old window's control, or waiting in
// the window system, which hands a key to the window that has the focus when it reads it and drops it when a modal
// window blocks that one. Both reach the new window's fields, in order.
TEST_F(MenuCommands, KeysTypedWhileTheWindowOpensReachItsFields)
{
    // Replaces the dialog with the typing one for the item used below, which opens this class.
    core::FeatureRegistry::add(u"TFrm_Datas"_s, [](QWidget* owner) -> QDialog* { return new TypingWindow(owner); });
    using Delivery = std::function<void(QEvent::Type, Qt::Key, const QString&)>;
    // Two ways for a key to be on its way, run through the same steps. The label is used in the
    // trace, so a failure says which of them lost or mixed up the keys.
    const std::pair<const char*, Delivery> deliveries[] = {
        {"posted to the control",
         [this](QEvent::Type type, Qt::Key key, const QString& text) {
             // postEvent() takes the event over and deletes it after delivery, so it has to come
             // from new. It waits in the queue of the old window's control until events are
             // processed.
             QCoreApplication::postEvent(&owner_, new QKeyEvent(type, key, Qt::NoModifier, text));
         }},
        {"queued by the window system",
         [](QEvent::Type type, Qt::Key key, const QString& text) {
             // Given no window, the key belongs to whichever window has the focus when it is read,
             // as a key from a real keyboard would.
             fw::ui::queueKey(nullptr, type, key, Qt::NoModifier, text);
         }},
    };
    for (const auto& [how, deliver] : deliveries) {
        SCOPED_TRACE(how);
        fw::testing::showActive(&owner_);
        owner_.windowHandle()->requestActivate();  // the window system's focus too, as after the menu key
        QApplication::processEvents();
        // The second way depends on the focus. Without this check a run on a desktop that refused
        // the activation would look like lost keys.
        ASSERT_EQ(QGuiApplication::focusWindow(), owner_.windowHandle());
        // Sends a press and a release for each key, as a keyboard does, by the way that is being
        // tested.
        auto type = [&](Qt::Key key, const QString& text) {
            deliver(QEvent::KeyPress, key, text);
            deliver(QEvent::KeyRelease, key, text);
        };
        // The digit keys are numbered in a row from Key_0, so the value of the digit is added: '1'
        // gives Key_1. The text goes along because a line edit inserts the text of the event and
        // not the key.
        for (const QChar c : u"0101"_s) type(Qt::Key(Qt::Key_0 + c.digitValue()), c);
        // Tab carries no text and moves from the first field to the second. If it arrived out of
        // order, the digits would end up in the wrong field.
        type(Qt::Key_Tab, {});
        for (const QChar c : u"31"_s) type(Qt::Key(Qt::Key_0 + c.digitValue()), c);
        // Emptied before each run, so the second way cannot pass on the result of the first.
        TypingWindow::typed.clear();
        run(find(u"T Á X I - Devedores por Período"_s));
        // The keys were typed before the window existed, yet each must arrive once and in order:
        // four digits in the first field, two in the second.
        EXPECT_EQ(TypingWindow::typed, (QStringList{u"0101"_s, u"31"_s}));
    }
}

}  // namespace
