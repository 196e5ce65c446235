# Third-party libraries from Debian packages, as imported targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(LibXml2 REQUIRED)
find_package(LibXslt REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(ODBC REQUIRED)
find_package(GTest REQUIRED)
find_package(Boost REQUIRED COMPONENTS regex program_options)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
include(GoogleTest)

# The windowed programs: Qt 5 Widgets, QScintilla for the code editor, QtKeychain for the
# passwords the commander and the plug-in keep in the Secret Service.
find_package(Qt5 5.15 REQUIRED COMPONENTS Widgets Test)
find_package(Qt5Keychain REQUIRED)
find_library(MV_QSCINTILLA_LIBRARY qscintilla2_qt5 REQUIRED)
add_library(MV::QScintilla UNKNOWN IMPORTED)
set_target_properties(MV::QScintilla PROPERTIES IMPORTED_LOCATION ${MV_QSCINTILLA_LIBRARY}
  INTERFACE_LINK_LIBRARIES Qt5::Widgets)
