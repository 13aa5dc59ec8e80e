// Shared plumbing of the vyk6 tool.
#include "cli/Cli.h"

#include <iostream>

#include <QDir>

#include "engine/format/Format.h"
#include "platform/EventPump.h"
#include "platform/Platform.h"

namespace vyk6::cli {

Cli::Cli() : box_(std::make_unique<ConsoleMsgBox>(BoxPolicy{})) {
  Platform p;
  p.box = box_.get();
  SetDefaultPlatform(p);
}

bool Cli::ApplyPolicy() {
  const auto policy = BoxPolicy::Parse(QString::fromStdString(onError));
  if (!policy) {
    Err(QStringLiteral("vyk6: --on-error takes \"cancel\" or \"retry=N\" (N from 0 to 1000), not \"%1\"")
            .arg(QString::fromStdString(onError)));
    return false;
  }
  box_->SetPolicy(*policy);
  return true;
}

QString Cli::AppFolder() const {
  const QString dir = appDir.empty() ? QDir::currentPath() : QString::fromStdString(appDir);
  return BarInvert(QDir(dir).absolutePath());
}

void Cli::Action(CLI::App* sub, std::function<int()> run) {
  sub->callback([this, run = std::move(run)] {
    if (!ApplyPolicy()) {
      exitCode = kUsage;
      return;
    }
    exitCode = run();
  });
}

void Out(const QString& text) {
  std::cout << text.toStdString() << '\n';
  std::cout.flush();
}

void Err(const QString& text) {
  std::cerr << text.toStdString() << '\n';
  std::cerr.flush();
}

}  // namespace vyk6::cli
