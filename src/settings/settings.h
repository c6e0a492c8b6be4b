// The five settings of the saver, in memory and in CONTROL.INI.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace settings {

inline constexpr char kFile[] = "CONTROL.INI";
inline constexpr char kSection[] = "Screen Saver:Corvanta";

/// The craft sizes that the setup dialog and the command line accept for Scale.
inline constexpr double kMinScale = 0.5;
inline constexpr double kMaxScale = 2;

/// The longest text setting, in characters (code points): a value read from CONTROL.INI comes
/// back whole up to this length, so the message and the password are held to it.
inline constexpr int kMaxTextChars = 127;

/// The settings record. Flags are 16-bit: 0 is off, any other value is on (the setup dialog sets
/// -1). Texts are UTF-8.
struct Settings {
    double Scale = 1;               ///< size factor of the craft; 32 x Scale pixels square
    std::int16_t PWProtected = 0;   ///< the run ends only through the unlock prompt
    std::string Password;           ///< password verifier (see password.h); empty = no password
    std::int16_t CheckMessage = 0;  ///< shout Message instead of racing calls
    std::string Message;            ///< the user's own message
    /// Not stored: the last load found protection on and a Password that is no verifier (a hand
    /// edit, a damaged file), and so loaded protection off.
    bool PasswordUnreadable = false;
    /// Not stored: the last load found no settings (no PWProtected key, or 9), a first start;
    /// LoadSettings then wrote the default keys, LoadSettingsReadOnly did not.
    bool FirstStart = false;
};

/// Loads all five settings from CONTROL.INI. A first start (no PWProtected key, or 9) writes the
/// default keys. A stored password that is not a verifier counts as no password (and, with
/// protection on, sets PasswordUnreadable).
void LoadSettings(Settings& s);

/// Loads the settings as LoadSettings does, but never writes: a first start gets the defaults in
/// memory only, and no file or folder is made. For runs in a screen-saver host's window.
void LoadSettingsReadOnly(Settings& s);

/// Writes all five keys (PWProtected, Password, CheckMessage, Message, Scale, in this order) in
/// one atomic replacement of CONTROL.INI, which ends as mode 0600. Returns true when written. On
/// failure the file is left exactly as it was, and `why` (when given) gets one plain sentence for
/// the user, such as "The settings could not be saved: the disk is full.". Memory is never
/// changed.
bool SaveSettings(const Settings& s, std::string* why = nullptr);

/// Writes the Password key alone (the verifier, which holds the password's length too) in one
/// atomic replacement of CONTROL.INI, as SaveSettings does; the other keys stay as they are. On
/// failure `why` gets a sentence such as "The password could not be saved: the disk is full.".
bool SavePassword(const std::string& verifier, std::string* why = nullptr);

/// Writes PWProtected=0, Password=, CheckMessage=0 and Message=, in this order, in one atomic
/// replacement, as SaveSettings.
bool WriteDefaultSettings(std::string* why = nullptr);

/// Reads a number from the start of `text`: blanks, tabs and line feeds anywhere are ignored; an
/// optional sign, digits, one full stop and an exponent (E, optional sign, digits) are taken as
/// long as they form a number; "&H" and "&O" introduce hexadecimal and octal whole numbers. No
/// number at the start, or a number too large for a double, reads as 0.
double LeadingNumber(std::string_view text);

/// `value` as plain decimal text: no exponent, no point for a whole number ("1", "2", "1.5",
/// "0.5"), and enough digits that it reads back as the same number.
std::string ScaleText(double value);

/// True when `scale` is within kMinScale to kMaxScale (never for a value that is not a number).
bool ScaleInRange(double scale);

/// The range of Scale as text, its ends joined by `between`: "0.5 to 2" for " to ".
std::string ScaleRangeText(std::string_view between);

}  // namespace settings
