// vyk6 init and vyk6 config: making an application folder, and showing and
// changing the options and companies of its configuration store.
#include <iostream>
#include <optional>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Cli.h"
#include "Exports.h"
#include "Vyk6Lib/ConnectionString.h"
#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Format.h"
#include "Vyk6Lib/OptionCheck.h"
#include "Vyk6Lib/Options.h"
#include "Vyk6Lib/Platform.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Setup.h"
#include "Vyk6Lib/Terminal.h"
#include "Vyk6Lib/clEncry.h"
#include "Vyk6Lib/clVyk6.h"

namespace vyk6::cli {

namespace {

// Opens the configuration store of the application folder with the password
// the engine reads from APPINI.ini; null after printing why not.
std::unique_ptr<Connection> OpenStore(const Cli& cli) {
  const QString folder = cli.AppFolder();
  const QString store = folder + QStringLiteral("dbini.mdb");
  // Checked before connecting, so that a missing store gets a message that points to init instead
  // of a driver error.
  if (!QFileInfo::exists(store)) {
    Err(QStringLiteral("vyk6: there is no configuration store %1 (create one with: vyk6 init %2)")
            .arg(store, folder));
    return nullptr;
  }
  // This engine only supplies the connection string. GetPwdDbConfig has to run first, because
  // GetCnxionParametros builds on the password it reads.
  Vyk6Lib::clVyk6 engine;
  engine.GetPwdDbConfig(folder);
  auto cnn = DefaultPlatform().data->NewConnection();
  cnn->SetConnectionString(engine.GetCnxionParametros());
  const Status s = cnn->Open();
  if (!s.ok()) {
    Err(QStringLiteral("vyk6: cannot open the configuration store %1: %2\n"
                       "      (its password comes from %3APPINI.ini; without that file the "
                       "fallback password is used)")
            .arg(store, s.error().description, folder));
    return nullptr;
  }
  return cnn;
}

// One line of standard input, without its line end (LF or CR LF), in UTF-8;
// nullopt when the input ends before a line. On a terminal `prompt` is shown
// on standard error first and, where the terminal allows it, what is typed
// is not echoed.
std::optional<QString> ReadSecretLine(const QString& prompt) {
  const bool terminal = terminal::StdinIsTerminal();
  // Echo goes off before the prompt shows, so nothing typed after it is seen.
  terminal::EchoOff unseen;
  if (terminal) std::cerr << prompt.toStdString() << std::flush;
  std::string line;
  // A last line without a line end still counts as read, and an empty line gives an empty string;
  // only input that ends with no characters left gives nullopt.
  const bool read = static_cast<bool>(std::getline(std::cin, line));
  unseen.Restore();
  // The Enter typed at the prompt was not echoed, so the cursor is moved to the next line here.
  if (terminal) std::cerr << std::endl;
  if (!read) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return QString::fromStdString(line);
}

// Call it only with a failed status, since it reads the error. It returns the exit code so that
// callers can write return Fail(s).
int Fail(const Status& s) {
  Err(QStringLiteral("vyk6: ") + s.error().description);
  return kFailed;
}

// The mask has a fixed length, so it does not tell how long the password is. An empty value stays
// empty, which shows that none is set.
QString Masked(const QString& value) {
  return value.isEmpty() ? value : QStringLiteral("********");
}

// Lists the options first and then the companies, both over one connection. The first loop also
// remembers the terminal and the supplier, which the note between the two lists needs.
int Show(Cli& cli) {
  auto cnn = OpenStore(cli);
  if (!cnn) return kFailed;
  RecordSet rs;
  Status s = cnn->OpenRecordSet(
      QStringLiteral("SELECT NumOpc, Valor FROM VykOptions ORDER BY NumOpc"), rs);
  if (!s.ok()) return Fail(s);
  Out(QStringLiteral("Options of %1dbini.mdb").arg(cli.AppFolder()));
  Out(QStringLiteral("%1  %2  %3")
          .arg(QStringLiteral("Num"), -5)
          .arg(QStringLiteral("Setting"), -26)
          .arg(QStringLiteral("Value")));
  QString terminal, supplier;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    const int number = rs.Value(QStringLiteral("NumOpc")).toInt();
    const OptionInfo* info = FindOption(number);
    QString value = rs.Value(QStringLiteral("Valor")).toString();
    if (number == NumberOf(Option::VkProvedor)) supplier = value;
    if (number == NumberOf(Option::VkTerminal)) terminal = regional::Trim(value);
    // Masks only options known to be secret. A number that FindOption does not know keeps its
    // value and is listed as "(not used)".
    if (!info || info->secret) value = info ? Masked(value) : value;
    Out(QStringLiteral("%1  %2  %3")
            .arg(number, -5)
            .arg(info ? info->field : QStringLiteral("(not used)"), -26)
            .arg(value));
  }
  s = cnn->OpenRecordSet(
      QStringLiteral("SELECT IdTerm, CodCia, IdProvee, TipoOrden, EstOrden FROM VykCias "
                     "ORDER BY IdTerm, CodCia"),
      rs);
  if (!s.ok()) return Fail(s);
  Out(QString());
  bool numeric = false;
  terminal.toLongLong(&numeric);
  // An empty terminal also fails the conversion, so it is excluded here and gets no note. For
  // "CAJA1" the note is printed and names the supplier found in the first loop.
  if (!terminal.isEmpty() && !numeric)
    Out(QStringLiteral("Terminal \"%1\" (option 4) is not a number, so it cannot have companies: "
                       "its orders use the supplier of option 3 (%2)")
            .arg(terminal, supplier));
  // Having no rows is a normal state, so it ends with kOk.
  if (rs.RecordCount() == 0) {
    Out(QStringLiteral(
        "Companies: none enabled per terminal (every company uses the default supplier)"));
    return kOk;
  }
  Out(QStringLiteral("Companies per terminal"));
  Out(QStringLiteral("Terminal  Company  Supplier    Order type  Close order"));
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    const QVariant close = rs.Value(QStringLiteral("EstOrden"));
    Out(QStringLiteral("%1  %2  %3  %4  %5")
            .arg(rs.Value(QStringLiteral("IdTerm")).toString(), -8)
            .arg(rs.Value(QStringLiteral("CodCia")).toString(), -7)
            .arg(rs.Value(QStringLiteral("IdProvee")).toString(), -10)
            .arg(rs.Value(QStringLiteral("TipoOrden")).toString(), -10)
            .arg(close.isNull() || close.toInt() == 0 ? QStringLiteral("no")
                                                      : QStringLiteral("yes")));
  }
  return kOk;
}

// Works in a fixed order: the number is checked, a secret is read if asked for, the value is
// checked against the stored options, a password is scrambled, and only then is the row written. A
// refusal at any earlier step leaves the store unchanged.
int Set(Cli& cli, const std::string& numberText, const std::string& valueText) {
  bool isNumber = false;
  const int number = QString::fromStdString(numberText).trimmed().toInt(&isNumber);
  if (!isNumber) {
    Err(QStringLiteral("vyk6: the option number must be a whole number, not \"%1\"")
            .arg(QString::fromStdString(numberText)));
    return kUsage;
  }
  QString value = QString::fromStdString(valueText);
  const OptionInfo* info = FindOption(number);
  if (!info) {
    Err(QStringLiteral("vyk6: there is no option %1 (see vyk6 config show)").arg(number));
    return kUsage;
  }
  // Only a secret option treats "-" as a request to read standard input; for the others it is the
  // value itself. The line is read before the store opens, so no connection is held while someone
  // types.
  if (info->secret && value == u"-") {
    // Typed or piped, the password stays out of the process list and the
    // shell's history.
    const std::optional<QString> typed =
        ReadSecretLine(QStringLiteral("Option %1 (%2): ").arg(number).arg(info->field));
    if (!typed) {
      Err(QStringLiteral("vyk6: option %1 takes its value from standard input, which ended "
                         "before a line")
              .arg(number));
      return kUsage;
    }
    value = *typed;
  }
  auto cnn = OpenStore(cli);
  if (!cnn) return kFailed;
  // CheckOptions receives all the stored values beside the new one, so that the new value can be
  // judged together with the options it has to agree with.
  OptionValues stored;
  RecordSet rs;
  Status s = cnn->OpenRecordSet(QStringLiteral("SELECT NumOpc, Valor FROM VykOptions"), rs);
  if (!s.ok()) return Fail(s);
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
    stored.insert(rs.Value(0).toInt(), rs.Value(1).toString());
  rs.Close();
  // The options dialog's checks, with its messages.
  const CheckedOptions checked = CheckOptions({{number, value}}, stored, DefaultPlatform());
  if (!checked.ok) {
    Err(QStringLiteral("vyk6: option %1 was not changed: %2")
            .arg(number)
            .arg(QString(checked.message).replace(QStringLiteral("\r\n"), QStringLiteral(" "))));
    return kUsage;
  }
  // What gets stored is the value CheckOptions hands back, which need not be the text as typed.
  value = checked.values.value(number);
  // An empty password skips the scrambler and is stored empty. This also keeps the test below
  // clear: an empty result there can only mean that scrambling failed.
  if (info->secret && !value.isEmpty()) {
    // The store keeps passwords scrambled; the command takes them plain.
    Vyk6Lib::clEncry encry;
    encry.Encrytar(value);
    if (encry.EnyNuevaCadena().isEmpty()) return kFailed;  // the scrambler said why
    value = encry.EnyNuevaCadena();
  }
  qint64 changed = 0;
  s = cnn->Execute(QStringLiteral("UPDATE VykOptions SET Valor=? WHERE NumOpc=?"), {value, number},
                   &changed);
  if (!s.ok()) return Fail(s);
  // A store made before the option existed gets its row.
  if (changed == 0) {
    s = cnn->Execute(QStringLiteral("INSERT INTO VykOptions (NumOpc,Valor) VALUES (?,?)"),
                     {number, value});
    if (!s.ok()) return Fail(s);
  }
  // For a secret, value now holds the scrambled text, and Masked keeps even that off the screen.
  Out(QStringLiteral("Option %1 (%2) = %3")
          .arg(number)
          .arg(info->field, info->secret ? Masked(value) : value));
  return kOk;
}

// The command line fills these fields, and the initial values are what holds for options not
// given. An empty terminal tells Company to look up option 4.
struct CompanyArgs {
  std::string code;
  std::string provider;
  std::string orderType = "O";
  std::string terminal;
  bool close = false;
  bool remove = false;
};

// Adding and removing share one path: the row for this terminal and code is deleted, and unless
// --remove was given a new one is inserted in the same transaction. Repeating the command with
// other settings therefore replaces the row instead of adding a second one.
int Company(Cli& cli, const CompanyArgs& a) {
  QString code = regional::Trim(QString::fromStdString(a.code));
  if (code.isEmpty() || code.size() > 3) {
    Err(QStringLiteral("vyk6: the company code takes one to three characters"));
    return kUsage;
  }
  // "7" becomes "07", while "12" and "123" stay as they are. The padded form is what the DELETE
  // and the INSERT use, so both ways of typing a code reach the same row.
  if (code.size() < 2) code.prepend(u'0');
  auto cnn = OpenStore(cli);
  if (!cnn) return kFailed;

  QString terminal = QString::fromStdString(a.terminal).trimmed();
  // The terminal comes from --terminal, else from option 4 of the store, else from the initial
  // value of that option when the row is missing or blank.
  if (terminal.isEmpty()) {
    RecordSet rs;
    const Status s =
        cnn->OpenRecordSet(QStringLiteral("SELECT Valor FROM VykOptions WHERE NumOpc=?"), rs,
                           {NumberOf(Option::VkTerminal)});
    if (!s.ok()) return Fail(s);
    terminal = rs.RecordCount() > 0 ? regional::Trim(rs.Value(0).toString()) : QString();
    if (terminal.isEmpty()) terminal = InitialOf(Option::VkTerminal);
  }
  bool isNumber = false;
  // Conversion also evens out spelling: "007" and "7" both address terminal 7.
  const qlonglong term = terminal.toLongLong(&isNumber);
  if (!isNumber) {
    Err(QStringLiteral("vyk6: the terminal \"%1\" is not a number, so it cannot have companies "
                       "(VykCias.IdTerm is numeric): its orders use the supplier of option 3")
            .arg(terminal));
    return kUsage;
  }

  // From here on each way out must commit or roll back; returning early without either would leave
  // the transaction open.
  Status s = cnn->BeginTrans();
  if (!s.ok()) return Fail(s);
  qint64 removed = 0;
  // On an add, removed may be 0 or more and is ignored; it matters only for the message of
  // --remove.
  s = cnn->Execute(QStringLiteral("DELETE FROM VykCias WHERE IdTerm=? AND CodCia=?"), {term, code},
                   &removed);
  if (s.ok() && !a.remove) {
    const QString provider = QString::fromStdString(a.provider).trimmed();
    // At most ten digits always fit the 64-bit conversion below.
    bool digits = !provider.isEmpty() && provider.size() <= 10;
    // isDigit also accepts the digits of other scripts, so the limit of 128 narrows the test to 0
    // to 9.
    for (QChar c : provider) digits = digits && c.isDigit() && c.unicode() < 128;
    const QString orderType = QString::fromStdString(a.orderType);
    if (!digits || orderType.size() != 1) {
      // The old row has already been deleted in this transaction; rolling back restores it, so a
      // bad --provider does not cost the company its settings.
      cnn->RollbackTrans();
      Err(QStringLiteral("vyk6: --provider takes up to ten digits and --order-type one character"));
      return kUsage;
    }
    s = cnn->Execute(
        QStringLiteral("INSERT INTO VykCias (IdTerm,CodCia,IdProvee,TipoOrden,EstOrden) "
                       "VALUES (?,?,?,?,?)"),
        {term, code, QString::number(provider.toLongLong()), orderType, a.close ? 1 : 0});
  }
  if (!s.ok()) {
    cnn->RollbackTrans();
    return Fail(s);
  }
  if (!(s = cnn->CommitTrans()).ok()) return Fail(s);
  if (a.remove) {
    // Removing a row that does not exist is reported as a failure, so a script notices a wrong
    // code or terminal. The commit before it changed nothing.
    if (removed == 0) {
      Err(QStringLiteral("vyk6: company %1 has no row for terminal %2").arg(code).arg(term));
      return kFailed;
    }
    Out(QStringLiteral("Company %1 removed from terminal %2").arg(code).arg(term));
  } else {
    Out(QStringLiteral("Company %1 on terminal %2: supplier %3, order type %4, close order %5")
            .arg(code)
            .arg(term)
            .arg(QString::number(QString::fromStdString(a.provider).trimmed().toLongLong()),
                 QString::fromStdString(a.orderType),
                 a.close ? QStringLiteral("yes") : QStringLiteral("no")));
  }
  return kOk;
}

// The staging server of `vyk6 init --staging CONN`; the password, when CONN
// has none, is read as `config set 24 -` reads it. Nullopt after saying why.
std::optional<config::StagingServer> StagingServerOf(const QString& text) {
  const ConnectionString cs(text);
  // The provider is tested first, so a string for another database is refused before its fields
  // are read or a password is asked for.
  if (ProviderOf(cs) != Provider::PostgreSQL) {
    Err(
        QStringLiteral("vyk6: --staging takes a PostgreSQL server: "
                       "Provider=PostgreSQL;Host=H;Port=N;Database=D;User ID=U "
                       "(the password is asked for when the string has none)"));
    return std::nullopt;
  }
  config::StagingServer server;
  // ValueOf receives several key names, so the common spellings of a connection string work for
  // each field.
  server.host = cs.ValueOf({"Host", "Server", "Data Source"}).trimmed();
  server.port = cs.Value(QStringLiteral("Port")).trimmed();
  server.database = cs.ValueOf({"Database", "Initial Catalog"}).trimmed();
  server.user = cs.ValueOf({"User ID", "Username", "User"}).trimmed();
  const QString mode = cs.ValueOf({"sslmode", "SSL Mode"}).trimmed().toLower();
  // Without a mode in the string, the server keeps the default that StagingServer starts with.
  if (!mode.isEmpty()) server.sslmode = mode;
  // These three have to be present; the port may be left out. Checking them before the password
  // means that an incomplete string fails without a prompt.
  for (const auto& [what, value] :
       {std::pair{"Host", server.host}, std::pair{"Database", server.database},
        std::pair{"User ID", server.user}})
    if (value.isEmpty()) {
      Err(QStringLiteral("vyk6: --staging needs %1=...").arg(QLatin1String(what)));
      return std::nullopt;
    }
  // The checks of the options dialog, for what goes into the store.
  OptionValues values{{20, server.ServerOption()},
                      {21, server.database},
                      {22, QStringLiteral("POSTGRESQL")},
                      {23, server.user},
                      {25, server.sslmode}};
  if (cs.Has(QStringLiteral("Password"))) {
    server.password = cs.Value(QStringLiteral("Password"));
  } else {
    const std::optional<QString> typed = ReadSecretLine(
        QStringLiteral("Password of %1 on %2: ").arg(server.user, server.ServerOption()));
    if (!typed) {
      Err(
          QStringLiteral("vyk6: the password of --staging comes from standard input, which "
                         "ended before a line (or give Password= in the string)"));
      return std::nullopt;
    }
    server.password = *typed;
  }
  values.insert(24, server.password);
  // There is no store yet, so the set of stored values is empty. Only the verdict is used: the
  // server goes back with its fields as read above.
  const CheckedOptions checked = CheckOptions(values, {}, DefaultPlatform());
  if (!checked.ok) {
    Err(QStringLiteral("vyk6: --staging: %1")
            .arg(QString(checked.message).replace(QStringLiteral("\r\n"), QStringLiteral(" "))));
    return std::nullopt;
  }
  return server;
}

}  // namespace

void AddConfigCommands(CLI::App& app, Cli& cli) {
  // Static because the parser fills these variables and the callbacks read them after this
  // function has returned; locals would be gone by then. The same holds for the variables of set
  // and company below.
  static std::string initDir;
  static bool initDemo = false;
  static std::string initStaging;
  CLI::App* init = app.add_subcommand("init",
                                      "Make an application folder: APPINI.ini with a new password "
                                      "and the configuration store dbini.mdb");
  init->add_option("DIR", initDir, "The folder (created when missing)")->required();
  init->add_flag("--demo", initDemo, "Also write business.db, a demo business database");
  init->add_option("--staging", initStaging,
                   "Keep the staging tables on a PostgreSQL server instead of staging.db: "
                   "Provider=PostgreSQL;Host=H;Port=N;Database=D;User ID=U[;sslmode=M] (the "
                   "tables are created in D, which must have none of them; without Password= "
                   "the password is read from standard input, unseen on a terminal)");
  cli.Action(init, [] {
    // `init --demo` is two steps: the folder, then business.db. A marker
    // made first and removed last lets a run killed between them be
    // completed by running it again (a folder made without --demo is
    // still refused).
    const QString folder = BarInvert(QDir(QString::fromStdString(initDir)).absolutePath());
    const QString pending = folder + QStringLiteral(".demo-pending");
    // Both files are needed to take this shortcut. A marker without dbini.mdb means that the
    // earlier run stopped before the store existed, so the full set-up below runs again.
    if (initDemo && QFileInfo::exists(pending) &&
        QFileInfo::exists(folder + QStringLiteral("dbini.mdb"))) {
      Out(QStringLiteral("Completing the demo of %1, which an earlier init left unfinished")
              .arg(folder));
      // The returns are cast to int because Fail returns int, and a lambda without a declared
      // return type needs all its returns to have the same type.
      if (!WriteDemoBusiness(folder, 300)) return static_cast<int>(kFailed);
      // Removed only after the demo has been written, so another failure can again be completed by
      // a repeat run. --staging is not looked at on this path, since the folder is already set up.
      QFile::remove(pending);
      return static_cast<int>(kOk);
    }
    if (initDemo) {
      // The folder has to exist before the set-up step because the marker is written into it
      // first. mkpath also succeeds when the folder is already there.
      if (!QDir().mkpath(folder)) {
        Err(QStringLiteral("vyk6: the folder %1 cannot be made").arg(folder));
        return static_cast<int>(kFailed);
      }
      // A folder that already has a store gets no marker. Otherwise the refused init would leave
      // one behind, and the next init --demo would take the finished folder for an unfinished
      // demo.
      if (!QFileInfo::exists(folder + QStringLiteral("dbini.mdb"))) {
        QFile marker(pending);
        if (!marker.open(QIODevice::WriteOnly)) {
          Err(QStringLiteral("vyk6: %1 cannot be written: %2").arg(pending, marker.errorString()));
          return static_cast<int>(kFailed);
        }
      }
    }
    Status s;
    if (initStaging.empty()) {
      s = config::InitApplicationFolder(QString::fromStdString(initDir), DefaultPlatform());
    } else {
      const auto server = StagingServerOf(QString::fromStdString(initStaging));
      // A bad --staging ends here before the folder is set up. A marker made above stays, which
      // does no harm: without dbini.mdb the next run starts from the beginning.
      if (!server) return static_cast<int>(kUsage);
      s = config::InitApplicationFolder(QString::fromStdString(initDir), DefaultPlatform(),
                                        *server);
    }
    // After a failure the marker also stays, and what the next init --demo does depends on whether
    // dbini.mdb was created.
    if (!s.ok()) return Fail(s);
    Out(QStringLiteral("Application folder ready: %1").arg(QString::fromStdString(initDir)));
    if (initDemo) {
      // If this fails, the store and the marker both exist, which is the state that the shortcut
      // at the top completes.
      if (!WriteDemoBusiness(folder, 300)) return static_cast<int>(kFailed);
      QFile::remove(pending);
    }
    return static_cast<int>(kOk);
  });

  CLI::App* config = app.add_subcommand(
      "config", "Show or change the configuration store of the application folder");
  // Exactly one subcommand is required, so plain vyk6 config is a usage error.
  config->require_subcommand(1);

  CLI::App* show =
      config->add_subcommand("show", "List every option (passwords masked) and the companies");
  // Holds cli by reference, so the Cli has to live until parsing has run the callback.
  cli.Action(show, [&cli] { return Show(cli); });

  static std::string setNumber, setValue;
  CLI::App* set = config->add_subcommand(
      "set",
      "Change an option: vyk6 config set NUM VALUE (option 24 takes the password plain and "
      "stores it scrambled; give it as - to type it unseen or pipe it on standard input)");
  set->add_option("NUM", setNumber, "Option number")->required();
  set->add_option("VALUE", setValue,
                  "New value (may be empty: \"\"; for option 24, - reads one line of standard "
                  "input)")
      ->required();
  cli.Action(set, [&cli] { return Set(cli, setNumber, setValue); });

  static CompanyArgs company;
  CLI::App* cia = config->add_subcommand(
      "company", "Enable a company on the terminal with its supplier, or --remove it");
  cia->add_option("CODE", company.code, "Company code (a single character gets a leading 0)")
      ->required();
  auto* provider = cia->add_option("--provider", company.provider,
                                   "Supplier number of the company's orders (digits)");
  cia->add_option("--order-type", company.orderType, "Order type of the company (one character)")
      ->default_val("O");
  cia->add_flag("--close", company.close, "Close the company's orders");
  cia->add_option("--terminal", company.terminal, "Terminal (default: option 4 of the store)");
  auto* remove = cia->add_flag("--remove", company.remove, "Remove the company from the terminal");
  // Giving both is refused by the parser itself, before Company runs.
  remove->excludes(provider);
  cli.Action(cia, [&cli] {
    // --provider is needed only when adding, so it cannot be marked as required on the option and
    // is checked here, before the store is opened.
    if (!company.remove && company.provider.empty()) {
      Err(QStringLiteral("vyk6: config company needs --provider ID (or --remove)"));
      return static_cast<int>(kUsage);
    }
    return Company(cli, company);
  });
}

}  // namespace vyk6::cli
