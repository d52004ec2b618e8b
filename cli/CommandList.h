// The commands of sonvale-cli, one line each. A command is a file that defines
// `const Command kNameCommand{...}` in namespace sonvale::cli; add it here and
// to the sources in CMakeLists.txt. The overview lists them by name.
SONVALE_CLI_COMMAND(kComposeCommand)
SONVALE_CLI_COMMAND(kExportCommand)
#if SONVALE_WITH_QT
SONVALE_CLI_COMMAND(kImageCommand)
#endif
SONVALE_CLI_COMMAND(kMusicXmlCommand)
SONVALE_CLI_COMMAND(kOpsCommand)
#if SONVALE_WITH_QT
SONVALE_CLI_COMMAND(kPdfCommand)
#endif
SONVALE_CLI_COMMAND(kPerformCommand)
SONVALE_CLI_COMMAND(kPlayCommand)
SONVALE_CLI_COMMAND(kRenderCommand)
SONVALE_CLI_COMMAND(kShowCommand)
SONVALE_CLI_COMMAND(kTonesCommand)
