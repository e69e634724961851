<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>tovra::menus</name>
    <message>
        <source>Launch at Login</source>
        <translation>Lancer à l’ouverture de session</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Show Window Previews…</source>
        <translation>Afficher les aperçus des fenêtres…</translation>
    </message>
    <message>
        <source>Download Tovra 2 %1…</source>
        <translation>Télécharger Tovra 2 %1…</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Paramètres…</translation>
    </message>
    <message>
        <source>Quit Tovra</source>
        <translation>Quitter Tovra</translation>
    </message>
    <message>
        <source>Move to Desktop</source>
        <translation>Déplacer vers le bureau</translation>
    </message>
    <message>
        <source>Move to Desktop %1</source>
        <translation>Déplacer vers le bureau %1</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>Quitter %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Leave Full Screen</source>
        <translation>Quitter le plein écran</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurer</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Réduire</translation>
    </message>
</context>
<context>
    <name>tovra::permission</name>
    <message>
        <source>Accessibility access</source>
        <translation>Accès d’accessibilité</translation>
    </message>
    <message>
        <source>Grant access</source>
        <translation>Autoriser l’accès</translation>
    </message>
    <message>
        <source>The panel fills in as soon as access is granted.</source>
        <translation>Le panneau se remplit dès que l’accès est autorisé.</translation>
    </message>
    <message>
        <source>Quit Tovra</source>
        <translation>Quitter Tovra</translation>
    </message>
</context>
<context>
    <name>tovra::preview</name>
    <message>
        <source>Untitled</source>
        <translation>Sans titre</translation>
    </message>
</context>
<context>
    <name>tovra::sections</name>
    <message>
        <source>F</source>
        <translation>P</translation>
    </message>
</context>
<context>
    <name>tovra::settings</name>
    <message>
        <source>Up</source>
        <translation>Haut</translation>
    </message>
    <message>
        <source>Up-right</source>
        <translation>Haut à droite</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Droite</translation>
    </message>
    <message>
        <source>Down-right</source>
        <translation>Bas à droite</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Bas</translation>
    </message>
    <message>
        <source>Down-left</source>
        <translation>Bas à gauche</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Gauche</translation>
    </message>
    <message>
        <source>Up-left</source>
        <translation>Haut à gauche</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Startup and access.</source>
        <translation>Démarrage et accès.</translation>
    </message>
    <message>
        <source>Panel</source>
        <translation>Panneau</translation>
    </message>
    <message>
        <source>Choose where the panel appears and how it opens.</source>
        <translation>Choisissez où le panneau apparaît et comment il s’ouvre.</translation>
    </message>
    <message>
        <source>Previews</source>
        <translation>Aperçus</translation>
    </message>
    <message>
        <source>Choose when to show a window preview.</source>
        <translation>Choisissez quand afficher l’aperçu d’une fenêtre.</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Déplacer</translation>
    </message>
    <message>
        <source>Hold a shortcut and move the pointer. No click needed.</source>
        <translation>Maintenez un raccourci et déplacez le pointeur. Aucun clic nécessaire.</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>Redimensionner</translation>
    </message>
    <message>
        <source>Ring</source>
        <translation>Anneau</translation>
    </message>
    <message>
        <source>Hold the shortcut, move in a direction, then release.</source>
        <translation>Maintenez le raccourci, allez dans une direction, puis relâchez.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Tovra 2</source>
        <translation>Tovra 2</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Activé</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Autorisations</translation>
    </message>
    <message>
        <source>Open Tovra at login</source>
        <translation>Ouvrir Tovra à l’ouverture de session</translation>
    </message>
    <message>
        <source>Window control</source>
        <translation>Contrôle des fenêtres</translation>
    </message>
    <message>
        <source>Window previews</source>
        <translation>Aperçus des fenêtres</translation>
    </message>
    <message>
        <source>Unfold</source>
        <translation>Déplier</translation>
    </message>
    <message>
        <source>Slide</source>
        <translation>Glisser</translation>
    </message>
    <message>
        <source>Icons stay at the edge; window titles unfold beside them.</source>
        <translation>Les icônes restent au bord ; les titres des fenêtres se déplient à côté.</translation>
    </message>
    <message>
        <source>The whole panel slides out, icons first.</source>
        <translation>Tout le panneau glisse, icônes en tête.</translation>
    </message>
    <message>
        <source>Screen edge</source>
        <translation>Bord de l’écran</translation>
    </message>
    <message>
        <source>Opening style</source>
        <translation>Style d’ouverture</translation>
    </message>
    <message>
        <source>On hover</source>
        <translation>Au survol</translation>
    </message>
    <message>
        <source>Visible window</source>
        <translation>Fenêtre visible</translation>
    </message>
    <message>
        <source>Minimized window</source>
        <translation>Fenêtre réduite</translation>
    </message>
    <message>
        <source>Show preview</source>
        <translation>Afficher l’aperçu</translation>
    </message>
    <message>
        <source>Try a window</source>
        <translation>Essayer avec une fenêtre</translation>
    </message>
    <message>
        <source>Move with</source>
        <translation>Déplacer avec</translation>
    </message>
    <message>
        <source>Within screen</source>
        <translation>Dans l’écran</translation>
    </message>
    <message>
        <source>Keep the whole window visible while moving it.</source>
        <translation>Garder toute la fenêtre visible pendant le déplacement.</translation>
    </message>
    <message>
        <source>Bottom-right</source>
        <translation>En bas à droite</translation>
    </message>
    <message>
        <source>Nearest pointer</source>
        <translation>La plus proche du pointeur</translation>
    </message>
    <message>
        <source>The bottom-right corner follows the pointer; the top-left stays fixed.</source>
        <translation>Le coin inférieur droit suit le pointeur ; le coin supérieur gauche reste fixe.</translation>
    </message>
    <message>
        <source>The nearest corner follows the pointer; the opposite corner stays fixed.</source>
        <translation>Le coin le plus proche suit le pointeur ; le coin opposé reste fixe.</translation>
    </message>
    <message>
        <source>Resize with</source>
        <translation>Redimensionner avec</translation>
    </message>
    <message>
        <source>Resize corner</source>
        <translation>Coin de redimensionnement</translation>
    </message>
    <message>
        <source>Keep the window within the screen while resizing it.</source>
        <translation>Garder la fenêtre dans l’écran pendant le redimensionnement.</translation>
    </message>
    <message>
        <source>Restore default directions</source>
        <translation>Rétablir les directions par défaut</translation>
    </message>
    <message>
        <source>Open ring with</source>
        <translation>Ouvrir l’anneau avec</translation>
    </message>
    <message>
        <source>Direction assignments</source>
        <translation>Affectation des directions</translation>
    </message>
    <message>
        <source>Installed: %1 · Up to date</source>
        <translation>Installée : %1 · À jour</translation>
    </message>
    <message>
        <source>Installed: %1</source>
        <translation>Installée : %1</translation>
    </message>
    <message>
        <source>Download %1</source>
        <translation>Télécharger %1</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Vérification…</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Rechercher des mises à jour</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Automatically check for updates</source>
        <translation>Rechercher automatiquement les mises à jour</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Autorisé</translation>
    </message>
    <message>
        <source>Allow access</source>
        <translation>Autoriser l’accès</translation>
    </message>
    <message>
        <source>These shortcuts match. Move takes priority; resize will not run.</source>
        <translation>Ces raccourcis sont identiques. Le déplacement l’emporte ; le redimensionnement ne se fera pas.</translation>
    </message>
    <message>
        <source>Not available in this session: the display server does not tell other programs which keys are held or where the pointer is, so these shortcuts are not armed.</source>
        <translation>Non disponible dans cette session : le serveur d’affichage n’indique pas aux autres programmes quelles touches sont maintenues ni où se trouve le pointeur, ces raccourcis ne sont donc pas actifs.</translation>
    </message>
    <message>
        <source>Tovra Settings</source>
        <translation>Paramètres de Tovra</translation>
    </message>
</context>
<context>
    <name>tovra::settings::illustration</name>
    <message>
        <source>Replay preview</source>
        <translation>Rejouer l’aperçu</translation>
    </message>
    <message>
        <source>Enable the feature and select a shortcut to preview it.</source>
        <translation>Activez la fonction et choisissez un raccourci pour la voir.</translation>
    </message>
    <message>
        <source>Reading list</source>
        <translation>Liste de lecture</translation>
    </message>
    <message>
        <source>Project notes</source>
        <translation>Notes du projet</translation>
    </message>
    <message>
        <source>Saved for later</source>
        <translation>À lire plus tard</translation>
    </message>
    <message>
        <source>Ideas for this week</source>
        <translation>Idées pour cette semaine</translation>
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
        <translation>Utilisation : tovra [--help | --version]

Tovra garde au bord de chaque écran un panneau qui liste les fenêtres ouvertes,
et déplace, redimensionne et range les fenêtres tant qu’un raccourci de touches
de modification est maintenu. Il s’exécute sur l’affichage X11 que nomme DISPLAY.
Le relancer pendant qu’il s’exécute ouvre les paramètres du Tovra en cours.

Options :
  -h, --help  afficher cette aide et quitter
  --version   afficher la version et quitter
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
        <translation>⌥ Option</translation>
    </message>
    <message>
        <source>⇧ Shift</source>
        <translation>⇧ Maj</translation>
    </message>
    <message>
        <source>⌘ Cmd</source>
        <translation>⌘ Cmd</translation>
    </message>
    <message>
        <source>⌘ + hover</source>
        <translation>⌘ + survol</translation>
    </message>
    <message>
        <source>Another Space</source>
        <translation>Autre Space</translation>
    </message>
    <message>
        <source>Screen Recording</source>
        <translation>Enregistrement de l’écran</translation>
    </message>
    <message>
        <source>Finder   File   Edit   View</source>
        <translation>Finder   Fichier   Édition   Présentation</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Tovra reads the windows of other applications through macOS&apos;s accessibility interface, which macOS asks you to allow.</source>
        <translation>Tovra lit les fenêtres des autres applications par l’interface d’accessibilité de macOS, que macOS vous demande d’autoriser.</translation>
    </message>
    <message>
        <source>Open System Settings</source>
        <translation>Ouvrir Réglages Système</translation>
    </message>
    <message>
        <source>Ctrl</source>
        <translation>Ctrl</translation>
    </message>
    <message>
        <source>Alt</source>
        <translation>Alt</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Maj</translation>
    </message>
    <message>
        <source>Super</source>
        <translation>Super</translation>
    </message>
    <message>
        <source>Super + hover</source>
        <translation>Super + survol</translation>
    </message>
    <message>
        <source>Another desktop</source>
        <translation>Autre bureau</translation>
    </message>
    <message>
        <source>Files   File   Edit   View</source>
        <translation>Fichiers   Fichier   Édition   Affichage</translation>
    </message>
    <message>
        <source>Browser</source>
        <translation>Navigateur</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>Tovra reads the windows of other applications through the display server, which does not allow it yet.</source>
        <translation>Tovra lit les fenêtres des autres applications par le serveur d’affichage, qui ne l’autorise pas encore.</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Ouvrir les paramètres</translation>
    </message>
</context>
<context>
    <name>tovra_core</name>
    <message>
        <source>Fill the screen</source>
        <translation>Remplir l’écran</translation>
    </message>
    <message>
        <source>Centre at 80%</source>
        <translation>Centrer à 80 %</translation>
    </message>
    <message>
        <source>Left half</source>
        <translation>Moitié gauche</translation>
    </message>
    <message>
        <source>Right half</source>
        <translation>Moitié droite</translation>
    </message>
    <message>
        <source>Top half</source>
        <translation>Moitié haute</translation>
    </message>
    <message>
        <source>Bottom half</source>
        <translation>Moitié basse</translation>
    </message>
    <message>
        <source>Top-left quarter</source>
        <translation>Quart supérieur gauche</translation>
    </message>
    <message>
        <source>Top-right quarter</source>
        <translation>Quart supérieur droit</translation>
    </message>
    <message>
        <source>Bottom-left quarter</source>
        <translation>Quart inférieur gauche</translation>
    </message>
    <message>
        <source>Bottom-right quarter</source>
        <translation>Quart inférieur droit</translation>
    </message>
    <message>
        <source>Do nothing</source>
        <translation>Ne rien faire</translation>
    </message>
    <message>
        <source>Could not check for updates. Try again later.</source>
        <translation>Impossible de rechercher les mises à jour. Réessayez plus tard.</translation>
    </message>
    <message>
        <source>Could not open the download page.</source>
        <translation>Impossible d’ouvrir la page de téléchargement.</translation>
    </message>
</context>
</TS>
