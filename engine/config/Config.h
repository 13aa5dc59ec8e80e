// The configuration store: the password of APPINI.ini, the options of
// VykOptions read into the engine's settings, and the enabled companies of
// VykCias in the in-memory companies table, with the two per-company
// questions of the business client.
#pragma once

#include <QString>

namespace vyk6 {
class Engine;
struct Platform;
}  // namespace vyk6

namespace vyk6::config {

// The store's password when APPINI.ini is missing: the setting
// "ConfigStore/FallbackPassword" of the platform's settings (QSettings,
// organisation and application "Vyk6"), by default the system's fixed
// fallback.
QString FallbackPassword(const Platform& platform);

// Sets VkPassword from VkDirApp/APPINI.ini (its first "[PWD]=" line,
// unscrambled), or to the fallback when the file is missing ("GET Pwd").
void GetPwdDbConfig(Engine& e, const QString& agPath = QString());
// The connection text of VkDirApp/dbini.mdb with the current VkPassword.
QString GetCnxionParametros(Engine& e, const QString& agPath = QString());
// Reads every option and the terminal's companies; true when both were read
// to the end ("Read parameters"). A terminal (option 4) that is not a number
// has no companies: IdTerm is numeric.
bool ReadParametes(Engine& e, const QString& agPath = QString());
// Re-reads the terminal's companies only ("Read Cias  proveedores").
void ReadCiasProvee(Engine& e, const QString& agPath = QString(),
                    const QString& agTerm = QString());
// Makes the companies table exist, empty, with its four columns ("Rt cias").
void PreparaCias(Engine& e);
// True when the company is enabled: always when VkCompania is blank or "0",
// else when agCia occurs anywhere in VkCompania.
bool CompaniaOk(const Engine& e, const QString& agCia);
// Sets CiaIdProvee and CiaCerrarOrden for a company ("Compañia-Proveedor").
void CompaniaProvee(Engine& e, const QString& agCia);

// VkDirApp = BarInvert(agPath) unless agPath is blank.
void ApplyPath(Engine& e, const QString& agPath);

}  // namespace vyk6::config
