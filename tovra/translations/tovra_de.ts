<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>tovra::menus</name>
    <message>
        <source>Launch at Login</source>
        <translation>Beim Anmelden starten</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Show Window Previews…</source>
        <translation>Fenstervorschau anzeigen…</translation>
    </message>
    <message>
        <source>Download Tovra 2 %1…</source>
        <translation>Tovra 2 %1 herunterladen…</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen…</translation>
    </message>
    <message>
        <source>Quit Tovra</source>
        <translation>Tovra beenden</translation>
    </message>
    <message>
        <source>Move to Desktop</source>
        <translation>Auf Arbeitsfläche verschieben</translation>
    </message>
    <message>
        <source>Move to Desktop %1</source>
        <translation>Auf Arbeitsfläche %1 verschieben</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>%1 beenden</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Leave Full Screen</source>
        <translation>Vollbild verlassen</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimieren</translation>
    </message>
</context>
<context>
    <name>tovra::permission</name>
    <message>
        <source>Accessibility access</source>
        <translation>Zugriff auf Bedienungshilfen</translation>
    </message>
    <message>
        <source>Grant access</source>
        <translation>Zugriff erlauben</translation>
    </message>
    <message>
        <source>The panel fills in as soon as access is granted.</source>
        <translation>Die Leiste füllt sich, sobald der Zugriff erlaubt ist.</translation>
    </message>
    <message>
        <source>Quit Tovra</source>
        <translation>Tovra beenden</translation>
    </message>
</context>
<context>
    <name>tovra::preview</name>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
</context>
<context>
    <name>tovra::sections</name>
    <message>
        <source>F</source>
        <translation>V</translation>
    </message>
</context>
<context>
    <name>tovra::settings</name>
    <message>
        <source>Up</source>
        <translation>Oben</translation>
    </message>
    <message>
        <source>Up-right</source>
        <translation>Oben rechts</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Down-right</source>
        <translation>Unten rechts</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Unten</translation>
    </message>
    <message>
        <source>Down-left</source>
        <translation>Unten links</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Up-left</source>
        <translation>Oben links</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Startup and access.</source>
        <translation>Start und Zugriff.</translation>
    </message>
    <message>
        <source>Panel</source>
        <translation>Leiste</translation>
    </message>
    <message>
        <source>Choose where the panel appears and how it opens.</source>
        <translation>Wählen Sie, wo die Leiste erscheint und wie sie sich öffnet.</translation>
    </message>
    <message>
        <source>Previews</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Choose when to show a window preview.</source>
        <translation>Wählen Sie, wann eine Fenstervorschau erscheint.</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Hold a shortcut and move the pointer. No click needed.</source>
        <translation>Halten Sie ein Tastenkürzel und bewegen Sie den Zeiger. Kein Klick nötig.</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>Größe ändern</translation>
    </message>
    <message>
        <source>Ring</source>
        <translation>Ring</translation>
    </message>
    <message>
        <source>Hold the shortcut, move in a direction, then release.</source>
        <translation>Halten Sie das Tastenkürzel, bewegen Sie den Zeiger in eine Richtung und lassen Sie los.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Tovra 2</source>
        <translation>Tovra 2</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Aktiviert</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Berechtigungen</translation>
    </message>
    <message>
        <source>Open Tovra at login</source>
        <translation>Tovra beim Anmelden öffnen</translation>
    </message>
    <message>
        <source>Window control</source>
        <translation>Fenstersteuerung</translation>
    </message>
    <message>
        <source>Window previews</source>
        <translation>Fenstervorschau</translation>
    </message>
    <message>
        <source>Unfold</source>
        <translation>Aufklappen</translation>
    </message>
    <message>
        <source>Slide</source>
        <translation>Hereinschieben</translation>
    </message>
    <message>
        <source>Icons stay at the edge; window titles unfold beside them.</source>
        <translation>Die Symbole bleiben am Rand; die Fenstertitel klappen daneben auf.</translation>
    </message>
    <message>
        <source>The whole panel slides out, icons first.</source>
        <translation>Die ganze Leiste schiebt sich heraus, die Symbole voran.</translation>
    </message>
    <message>
        <source>Screen edge</source>
        <translation>Bildschirmrand</translation>
    </message>
    <message>
        <source>Opening style</source>
        <translation>Art des Öffnens</translation>
    </message>
    <message>
        <source>On hover</source>
        <translation>Beim Überfahren</translation>
    </message>
    <message>
        <source>Visible window</source>
        <translation>Sichtbares Fenster</translation>
    </message>
    <message>
        <source>Minimized window</source>
        <translation>Minimiertes Fenster</translation>
    </message>
    <message>
        <source>Show preview</source>
        <translation>Vorschau zeigen</translation>
    </message>
    <message>
        <source>Try a window</source>
        <translation>Mit einem Fenster ausprobieren</translation>
    </message>
    <message>
        <source>Move with</source>
        <translation>Verschieben mit</translation>
    </message>
    <message>
        <source>Within screen</source>
        <translation>Im Bildschirm halten</translation>
    </message>
    <message>
        <source>Keep the whole window visible while moving it.</source>
        <translation>Das ganze Fenster bleibt beim Verschieben sichtbar.</translation>
    </message>
    <message>
        <source>Bottom-right</source>
        <translation>Unten rechts</translation>
    </message>
    <message>
        <source>Nearest pointer</source>
        <translation>Dem Zeiger am nächsten</translation>
    </message>
    <message>
        <source>The bottom-right corner follows the pointer; the top-left stays fixed.</source>
        <translation>Die untere rechte Ecke folgt dem Zeiger; die obere linke bleibt stehen.</translation>
    </message>
    <message>
        <source>The nearest corner follows the pointer; the opposite corner stays fixed.</source>
        <translation>Die nächste Ecke folgt dem Zeiger; die gegenüberliegende bleibt stehen.</translation>
    </message>
    <message>
        <source>Resize with</source>
        <translation>Größe ändern mit</translation>
    </message>
    <message>
        <source>Resize corner</source>
        <translation>Gezogene Ecke</translation>
    </message>
    <message>
        <source>Keep the window within the screen while resizing it.</source>
        <translation>Das Fenster bleibt beim Ändern der Größe im Bildschirm.</translation>
    </message>
    <message>
        <source>Restore default directions</source>
        <translation>Standardrichtungen wiederherstellen</translation>
    </message>
    <message>
        <source>Open ring with</source>
        <translation>Ring öffnen mit</translation>
    </message>
    <message>
        <source>Direction assignments</source>
        <translation>Zuordnung der Richtungen</translation>
    </message>
    <message>
        <source>Installed: %1 · Up to date</source>
        <translation>Installiert: %1 · Aktuell</translation>
    </message>
    <message>
        <source>Installed: %1</source>
        <translation>Installiert: %1</translation>
    </message>
    <message>
        <source>Download %1</source>
        <translation>%1 herunterladen</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Wird geprüft…</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Nach Aktualisierungen suchen</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Automatically check for updates</source>
        <translation>Automatisch nach Aktualisierungen suchen</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Erlaubt</translation>
    </message>
    <message>
        <source>Allow access</source>
        <translation>Zugriff erlauben</translation>
    </message>
    <message>
        <source>These shortcuts match. Move takes priority; resize will not run.</source>
        <translation>Diese Tastenkürzel sind gleich. Verschieben hat Vorrang; die Größenänderung läuft nicht.</translation>
    </message>
    <message>
        <source>Not available in this session: the display server does not tell other programs which keys are held or where the pointer is, so these shortcuts are not armed.</source>
        <translation>In dieser Sitzung nicht verfügbar: Der Displayserver teilt anderen Programmen nicht mit, welche Tasten gehalten werden und wo der Zeiger ist, daher sind diese Tastenkürzel nicht aktiv.</translation>
    </message>
    <message>
        <source>Tovra Settings</source>
        <translation>Tovra-Einstellungen</translation>
    </message>
</context>
<context>
    <name>tovra::settings::illustration</name>
    <message>
        <source>Replay preview</source>
        <translation>Vorschau wiederholen</translation>
    </message>
    <message>
        <source>Enable the feature and select a shortcut to preview it.</source>
        <translation>Schalten Sie die Funktion ein und wählen Sie ein Tastenkürzel, um sie zu sehen.</translation>
    </message>
    <message>
        <source>Reading list</source>
        <translation>Leseliste</translation>
    </message>
    <message>
        <source>Project notes</source>
        <translation>Projektnotizen</translation>
    </message>
    <message>
        <source>Saved for later</source>
        <translation>Für später gespeichert</translation>
    </message>
    <message>
        <source>Ideas for this week</source>
        <translation>Ideen für diese Woche</translation>
    </message>
</context>
<context>
    <name>tovra::startup</name>
    <message>
        <source>Usage: tovra [--help | --version]

Tovra keeps a panel at the edge of every screen that lists the open windows,
and moves, resizes and snaps windows while a modifier shortcut is held. It runs
on the X11 display named by DISPLAY. Starting it again while it runs opens the
settings window of the running Tovra.

Options:
  -h, --help  show this help and exit
  --version   show the version and exit
</source>
        <translation>Aufruf: tovra [--help | --version]

Tovra hält am Rand jedes Bildschirms eine Leiste mit den offenen Fenstern bereit
und verschiebt Fenster, ändert ihre Größe oder ordnet sie an, solange ein Kürzel
aus Zusatztasten gehalten wird. Es läuft auf dem X11-Display, das DISPLAY nennt.
Ein zweiter Start, während es läuft, öffnet die Einstellungen des laufenden Tovra.

Optionen:
  -h, --help  diese Hilfe zeigen und beenden
  --version   die Version zeigen und beenden
</translation>
    </message>
</context>
<context>
    <name>tovra::words</name>
    <message>
        <source>⌃ Ctrl</source>
        <translation>⌃ Ctrl</translation>
    </message>
    <message>
        <source>⌥ Opt</source>
        <translation>⌥ Wahl</translation>
    </message>
    <message>
        <source>⇧ Shift</source>
        <translation>⇧ Umschalt</translation>
    </message>
    <message>
        <source>⌘ Cmd</source>
        <translation>⌘ Befehl</translation>
    </message>
    <message>
        <source>⌘ + hover</source>
        <translation>⌘ + Überfahren</translation>
    </message>
    <message>
        <source>Another Space</source>
        <translation>Anderer Space</translation>
    </message>
    <message>
        <source>Screen Recording</source>
        <translation>Bildschirmaufnahme</translation>
    </message>
    <message>
        <source>Finder   File   Edit   View</source>
        <translation>Finder   Ablage   Bearbeiten   Darstellung</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Tovra reads the windows of other applications through macOS&apos;s accessibility interface, which macOS asks you to allow.</source>
        <translation>Tovra liest die Fenster anderer Programme über die Bedienungshilfen von macOS, die Sie dafür in macOS erlauben müssen.</translation>
    </message>
    <message>
        <source>Open System Settings</source>
        <translation>Systemeinstellungen öffnen</translation>
    </message>
    <message>
        <source>Ctrl</source>
        <translation>Strg</translation>
    </message>
    <message>
        <source>Alt</source>
        <translation>Alt</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Umschalt</translation>
    </message>
    <message>
        <source>Super</source>
        <translation>Super</translation>
    </message>
    <message>
        <source>Super + hover</source>
        <translation>Super + Überfahren</translation>
    </message>
    <message>
        <source>Another desktop</source>
        <translation>Andere Arbeitsfläche</translation>
    </message>
    <message>
        <source>Files   File   Edit   View</source>
        <translation>Dateien   Datei   Bearbeiten   Ansicht</translation>
    </message>
    <message>
        <source>Browser</source>
        <translation>Browser</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Tovra reads the windows of other applications through the display server, which does not allow it yet.</source>
        <translation>Tovra liest die Fenster anderer Programme über den Display-Server, der das noch nicht erlaubt.</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Einstellungen öffnen</translation>
    </message>
</context>
<context>
    <name>tovra_core</name>
    <message>
        <source>Fill the screen</source>
        <translation>Bildschirm füllen</translation>
    </message>
    <message>
        <source>Centre at 80%</source>
        <translation>Mittig mit 80 %</translation>
    </message>
    <message>
        <source>Left half</source>
        <translation>Linke Hälfte</translation>
    </message>
    <message>
        <source>Right half</source>
        <translation>Rechte Hälfte</translation>
    </message>
    <message>
        <source>Top half</source>
        <translation>Obere Hälfte</translation>
    </message>
    <message>
        <source>Bottom half</source>
        <translation>Untere Hälfte</translation>
    </message>
    <message>
        <source>Top-left quarter</source>
        <translation>Oberes linkes Viertel</translation>
    </message>
    <message>
        <source>Top-right quarter</source>
        <translation>Oberes rechtes Viertel</translation>
    </message>
    <message>
        <source>Bottom-left quarter</source>
        <translation>Unteres linkes Viertel</translation>
    </message>
    <message>
        <source>Bottom-right quarter</source>
        <translation>Unteres rechtes Viertel</translation>
    </message>
    <message>
        <source>Do nothing</source>
        <translation>Nichts tun</translation>
    </message>
    <message>
        <source>Could not check for updates. Try again later.</source>
        <translation>Die Suche nach Aktualisierungen ist fehlgeschlagen. Versuchen Sie es später noch einmal.</translation>
    </message>
    <message>
        <source>Could not open the download page.</source>
        <translation>Die Download-Seite konnte nicht geöffnet werden.</translation>
    </message>
</context>
</TS>
