#pragma once

// Command and control numbers. The frame's commands keep the numbers that a
// desktop framework gives its standard commands, so that settings, tests and
// prompts can name them.
namespace sonvale::res {

inline constexpr int IDR_MAINFRAME = 128;  // menu, toolbar, icon
inline constexpr int IDD_ABOUTBOX = 100;

inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_EXPORT_MIDI = 32771;  // our own commands start here
inline constexpr int ID_FILE_EXPORT_AUDIO = 32772;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_DIRECT = 57608;  // printing without a dialog
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr int ID_FILE_MRU_FIRST = 57616;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_NEXT_PANE = 57680;
inline constexpr int ID_PREV_PANE = 57681;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;

inline constexpr int kRecentFileCount = 4;

// Control panel: the buttons and the check box (the combos' ids are with their
// contents in document/Playback.h).
inline constexpr int IDC_COMPOSE = 1000;
inline constexpr int IDC_PAUSE = 1001;
inline constexpr int IDC_SAVE_NOTATION = 1006;
inline constexpr int IDC_LOOP = 1011;
inline constexpr int IDC_ONLINE_HELP = 1016;

}  // namespace sonvale::res
