<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="cs_CZ">
<context>
    <name>CommandLine</name>
    <message>
        <source>Použití: sidereon [--desktop] [--lang cs|en] [SOUBOR.pla]
</source>
        <translation>Usage: sidereon [--desktop] [--lang cs|en] [FILE.pla]
</translation>
    </message>
    <message>
        <source>Sidereon, gravitační pískoviště v rovině.
Se SOUBOREM po spuštění otevře uložený systém, jako by byl vybrán v „Nahrát“.

Volby:
  -h, --help     vypíše tuto nápovědu a skončí
  -v, --version  vypíše verzi programu a skončí
  --desktop      soubor s nastavením (Config.cng) hledá a ukládá ve složce
                 $XDG_CONFIG_HOME/sidereon (obvykle ~/.config/sidereon),
                 ne v pracovní složce; tak program spouští nabídka plochy
  --lang JAZYK   jazyk oken pro toto spuštění: cs (čeština) nebo en
                 (angličtina); bez volby česky, s --desktop podle
                 jazyka uživatele (LANGUAGE, LC_ALL, LC_MESSAGES, LANG)

Program přijímá i volby knihovny Qt, například -platform nebo -style.
</source>
        <translation>Sidereon, a gravity sandbox in a plane.
With FILE it opens a saved system after start-up, as if it were chosen in “Load”.

Options:
  -h, --help     prints this help and exits
  -v, --version  prints the program&apos;s version and exits
  --desktop      looks for the settings file (Config.cng) and saves it in
                 $XDG_CONFIG_HOME/sidereon (usually ~/.config/sidereon),
                 not in the working folder; the desktop menu starts it so
  --lang LANG    the windows&apos; language for this start: cs (Czech) or en
                 (English); without it Czech, with --desktop the user&apos;s
                 language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG)

The program also takes Qt&apos;s own options, such as -platform or -style.
</translation>
    </message>
    <message>
        <source>Nápověda: sidereon --help
</source>
        <translation>Help: sidereon --help
</translation>
    </message>
    <message>
        <source>Licence GPL-3.0-or-later: GNU GPL verze 3 nebo pozdější &lt;https://www.gnu.org/licenses/gpl-3.0.html&gt;.
Toto je svobodný software: smíte jej měnit a šířit dál.
Není na něj ŽÁDNÁ ZÁRUKA, pokud to zákon dovoluje.</source>
        <translation>Licence GPL-3.0-or-later: GNU GPL version 3 or later &lt;https://www.gnu.org/licenses/gpl-3.0.html&gt;.
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law.</translation>
    </message>
    <message>
        <source>neznámá volba „%1“</source>
        <translation>unknown option “%1”</translation>
    </message>
    <message>
        <source>lze otevřít jen jeden soubor (zadáno %1)</source>
        <translation>only one file can be opened (%1 given)</translation>
    </message>
    <message>
        <source>prázdný název souboru</source>
        <translation>empty file name</translation>
    </message>
    <message>
        <source>neznámý jazyk „%1“ (cs nebo en)</source>
        <translation>unknown language “%1” (cs or en)</translation>
    </message>
</context>
<context>
    <name>sidereon::EnergyPlot</name>
    <message>
        <source>Celková energie</source>
        <translation>Total energy</translation>
    </message>
    <message>
        <source>Relativní chyba energie</source>
        <translation>Relative energy error</translation>
    </message>
    <message>
        <source>Zatím málo údajů</source>
        <translation>Not enough data yet</translation>
    </message>
    <message>
        <source>Kinetická energie</source>
        <translation>Kinetic energy</translation>
    </message>
    <message>
        <source>Potenciální energie</source>
        <translation>Potential energy</translation>
    </message>
    <message>
        <source>Kroky</source>
        <translation>Steps</translation>
    </message>
    <message>
        <source>Simulovaný čas (jednotky modelu)</source>
        <translation>Simulated time (model units)</translation>
    </message>
    <message>
        <source>Energie (jednotky modelu)</source>
        <translation>Energy (model units)</translation>
    </message>
</context>
<context>
    <name>sidereon::EnergyWindow</name>
    <message>
        <source>Kinetická energie:</source>
        <translation>Kinetic energy:</translation>
    </message>
    <message>
        <source>Potenciální energie:</source>
        <translation>Potential energy:</translation>
    </message>
    <message>
        <source>Celková energie:</source>
        <translation>Total energy:</translation>
    </message>
    <message>
        <source>Metoda výpočtu:</source>
        <translation>Method:</translation>
    </message>
    <message>
        <source>Relativní chyba energie:</source>
        <translation>Relative energy error:</translation>
    </message>
    <message>
        <source>Hybnost ve směru X:</source>
        <translation>Momentum in X:</translation>
    </message>
    <message>
        <source>Hybnost ve směru Y:</source>
        <translation>Momentum in Y:</translation>
    </message>
    <message>
        <source>Velikost hybnosti:</source>
        <translation>Momentum magnitude:</translation>
    </message>
    <message>
        <source>Těžiště:</source>
        <translation>Centre of mass:</translation>
    </message>
    <message>
        <source>Rychlost těžiště:</source>
        <translation>Centre of mass velocity:</translation>
    </message>
    <message>
        <source>Energie a hybnost</source>
        <translation>Energy and momentum</translation>
    </message>
    <message>
        <source>Změna celkové energie od spuštění simulace (nebo od změny metody za běhu) dělená velikostí energie na jejím začátku.</source>
        <translation>The change of the total energy since the simulation started (or since the method changed while it ran) divided by the size of the energy at that start.</translation>
    </message>
    <message>
        <source>Časová osa:</source>
        <translation>Time axis:</translation>
    </message>
    <message>
        <source>Simulovaný čas</source>
        <translation>Simulated time</translation>
    </message>
    <message>
        <source>Kroky</source>
        <translation>Steps</translation>
    </message>
    <message>
        <source>Kinetická energie</source>
        <translation>Kinetic energy</translation>
    </message>
    <message>
        <source>Potenciální energie</source>
        <translation>Potential energy</translation>
    </message>
    <message>
        <source>Uložit data…</source>
        <translation>Save data…</translation>
    </message>
    <message>
        <source>Uložit graf…</source>
        <translation>Save plot…</translation>
    </message>
    <message>
        <source>Uložit data</source>
        <translation>Save data</translation>
    </message>
    <message>
        <source>Data oddělená čárkami (*.csv)</source>
        <translation>Comma-separated values (*.csv)</translation>
    </message>
    <message>
        <source>Všechny soubory (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Uložit graf</source>
        <translation>Save plot</translation>
    </message>
    <message>
        <source>Obrázek PNG (*.png)</source>
        <translation>PNG image (*.png)</translation>
    </message>
    <message>
        <source>Obrázek SVG (*.svg)</source>
        <translation>SVG image (*.svg)</translation>
    </message>
    <message>
        <source>obrázek se nepodařilo vytvořit.</source>
        <translation>the picture could not be made.</translation>
    </message>
    <message>
        <source>graf lze uložit jako obrázek PNG (.png) nebo SVG (.svg).</source>
        <translation>a plot can be saved as a PNG (.png) or SVG (.svg) image.</translation>
    </message>
    <message>
        <source>složka „%1“ neexistuje.</source>
        <translation>the folder “%1” does not exist.</translation>
    </message>
    <message>
        <source>je to složka.</source>
        <translation>it is a folder.</translation>
    </message>
    <message>
        <source>na disku není dost místa.</source>
        <translation>there is not enough space on the disk.</translation>
    </message>
    <message>
        <source>do složky „%1“ nelze zapisovat.</source>
        <translation>the folder “%1” cannot be written to.</translation>
    </message>
    <message>
        <source>zápis se nezdařil.</source>
        <translation>writing failed.</translation>
    </message>
    <message>
        <source>Uložení se nezdařilo</source>
        <translation>Saving failed</translation>
    </message>
    <message>
        <source>Soubor „%1“ nelze uložit: %2</source>
        <translation>The file “%1” cannot be saved: %2</translation>
    </message>
    <message>
        <source>Každý K-tý krok, K:</source>
        <translation>Every K-th step, K:</translation>
    </message>
    <message>
        <source>Okno uchovává každý krok jen do %1 řádků; z tohoto běhu zbyl každý %2. krok.</source>
        <translation>The window keeps every step only up to %1 rows; of this run, one step in %2 is kept.</translation>
    </message>
    <message>
        <source>Uložit…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>Zrušit</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Velikost v pixelech</source>
        <translation>Size in pixels</translation>
    </message>
    <message>
        <source>Velikost v centimetrech</source>
        <translation>Size in centimetres</translation>
    </message>
    <message>
        <source>Šířka:</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>Výška:</source>
        <translation>Height:</translation>
    </message>
    <message>
        <source>Rozlišení (dpi):</source>
        <translation>Resolution (dpi):</translation>
    </message>
    <message>
        <source>Obrázek %1 × %2 px</source>
        <translation>Picture %1 × %2 px</translation>
    </message>
    <message>
        <source>z tohoto běhu zbyl jen každý %1. krok.</source>
        <translation>only one step in %1 of this run is kept.</translation>
    </message>
    <message numerus="yes">
        <source>%n řádků</source>
        <translation>
            <numerusform>%n row</numerusform>
            <numerusform>%n rows</numerusform>
        </translation>
    </message>
    <message>
        <source>velikost souboru: %1</source>
        <translation>file size: %1</translation>
    </message>
</context>
<context>
    <name>sidereon::ModelTexts</name>
    <message>
        <source>Hmotnost sloučeného tělesa omezena na největší možnou hodnotu.</source>
        <translation>The merged body&apos;s mass is limited to the largest possible value.</translation>
    </message>
    <message>
        <source>Simulace zastavena: hodnoty tělesa by přesáhly rozsah čísel.</source>
        <translation>Simulation stopped: a body&apos;s values would exceed the range of numbers.</translation>
    </message>
    <message>
        <source>Nelze dále přidávat planety. Momentální počet je : 100, to jest maximum.</source>
        <translation>No more planets can be added. There are 100 now, which is the most there can be.</translation>
    </message>
    <message>
        <source>Hlášení</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>Chyba při zápisu do souboru! Ověřte si zda jsou parametry zadány správně.</source>
        <translation>Error writing the file! Check that the parameters are entered correctly.</translation>
    </message>
    <message>
        <source>Chyba při zápisu nastavení do souboru!</source>
        <translation>Error writing the settings to the file!</translation>
    </message>
    <message>
        <source>Chyba při čtení souboru!</source>
        <translation>Error reading the file!</translation>
    </message>
    <message>
        <source>Nyní se obnoví standartní nastavení pro: Windows NT, 2000 nebo XP.</source>
        <translation>The default settings for Windows NT, 2000 or XP will now be restored.</translation>
    </message>
    <message>
        <source>Nyní se obnoví standartní nastavení pro: Win9X nebo ME.</source>
        <translation>The default settings for Win9X or ME will now be restored.</translation>
    </message>
    <message>
        <source>Některý z parametrů je neplatný!</source>
        <translation>One of the parameters is invalid!</translation>
    </message>
    <message>
        <source>Chyba při zápisu do souboru!</source>
        <translation>Error writing the file!</translation>
    </message>
    <message>
        <source>Soubor, který jste zvolili, je buť poškozen, nebo neplatný. Sidereon ho proto nemůže otevřít. </source>
        <translation>The file you chose is damaged or invalid, so Sidereon cannot open it. </translation>
    </message>
    <message>
        <source>Chyba!</source>
        <translation>Error!</translation>
    </message>
    <message>
        <source>Chcete uložit změny ve stávajícím systému?</source>
        <translation>Do you want to save the changes to the current system?</translation>
    </message>
    <message>
        <source>Dotaz...</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>Simulace je v chodu...</source>
        <translation>Simulation running...</translation>
    </message>
    <message>
        <source>Vstup uživatele...</source>
        <translation>User input...</translation>
    </message>
    <message>
        <source>Přesnost nelze tímto tlačítkem změnit: hodnota je mimo rozsah.</source>
        <translation>This button cannot change the accuracy: the value is out of range.</translation>
    </message>
    <message>
        <source>Chyba při čtení nastaneví Sidereonu! Nejspíš nelze nalézt soubor &quot;config.cng&quot; v adresáři Sidereonu.</source>
        <translation>Error reading Sidereon&apos;s settings! The file &quot;config.cng&quot; is probably missing from Sidereon&apos;s folder.</translation>
    </message>
    <message>
        <source>Nyní bude obnoveno standartní nastavení.</source>
        <translation>The default settings will now be restored.</translation>
    </message>
    <message>
        <source>Chyba při obnovování standartního nastavení</source>
        <translation>Error restoring the default settings</translation>
    </message>
    <message>
        <source>Soubor s nastavením nelze přečíst (chybí oprávnění). Sidereon ho ponechá beze změny a použije standardní nastavení.</source>
        <translation>The settings file cannot be read (no permission). Sidereon leaves it unchanged and uses the default settings.</translation>
    </message>
    <message>
        <source>Chyba</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Osudová chyba</source>
        <translation>Fatal error</translation>
    </message>
    <message>
        <source>Simulátor je připraven...</source>
        <translation>Simulator ready...</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Eulerova metoda (1. řád)</source>
        <translation>Euler method (1st order)</translation>
    </message>
    <message>
        <source>Leapfrog (2. řád)</source>
        <translation>Leapfrog (2nd order)</translation>
    </message>
    <message>
        <source>PEFRL (4. řád)</source>
        <translation>PEFRL (4th order)</translation>
    </message>
    <message>
        <source>IAS15 (15. řád, adaptivní krok)</source>
        <translation>IAS15 (15th order, adaptive step)</translation>
    </message>
    <message>
        <source>Jméno tělesa může mít nejvýše 64 bajtů, nesmí obsahovat řídicí znaky a nesmí začínat ani končit mezerou!</source>
        <translation>A body&apos;s name may have at most 64 bytes, no control characters and no space at either end!</translation>
    </message>
    <message>
        <source>Soubor se jmény těles je poškozen nebo neplatný. Tělesa se načetla bez jmen.</source>
        <translation>The file of the bodies&apos; names is damaged or not valid. The bodies were loaded without names.</translation>
    </message>
    <message>
        <source>Chyba při zápisu jmen těles do souboru!</source>
        <translation>Error writing the bodies&apos; names to the file!</translation>
    </message>
    <message>
        <source>Délka stop musí být celé číslo od 100 do 100 000.</source>
        <translation>The trail length must be a whole number from 100 to 100,000.</translation>
    </message>
    <message>
        <source>Délka předpovědi musí být celé číslo od 100 do 20 000.</source>
        <translation>The preview length must be a whole number from 100 to 20,000.</translation>
    </message>
</context>
<context>
    <name>sidereon::QtFileDialogs</name>
    <message>
        <source>Soubory s planetami  (*.pla)</source>
        <translation>Planet files (*.pla)</translation>
    </message>
    <message>
        <source>Všechny soubory  (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>Všechny soubory  (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Uložit do souboru</source>
        <translation>Save to file</translation>
    </message>
    <message>
        <source>Nahrát ze souboru</source>
        <translation>Load from file</translation>
    </message>
    <message>
        <source>Obrázky PNG (*.png)</source>
        <translation>PNG images (*.png)</translation>
    </message>
    <message>
        <source>Uložit obrázek</source>
        <translation>Save picture</translation>
    </message>
</context>
<context>
    <name>sidereon::QtUserDialogs</name>
    <message>
        <source>Na disku není dost místa.</source>
        <translation>There is not enough space on the disk.</translation>
    </message>
    <message>
        <source>Do souboru nebo jeho složky nelze zapisovat.</source>
        <translation>The file or its folder cannot be written to.</translation>
    </message>
    <message>
        <source>Disk je jen pro čtení.</source>
        <translation>The disk is read-only.</translation>
    </message>
    <message>
        <source>Složka souboru neexistuje.</source>
        <translation>The file&apos;s folder does not exist.</translation>
    </message>
    <message>
        <source>Cíl je složka.</source>
        <translation>The target is a folder.</translation>
    </message>
    <message>
        <source>Z roury nikdo nečte.</source>
        <translation>Nobody reads from the pipe.</translation>
    </message>
    <message>
        <source>Zápis se nezdařil (chyba %1).</source>
        <translation>Writing failed (error %1).</translation>
    </message>
</context>
<context>
    <name>sidereon::TForm1</name>
    <message>
        <source>Kappa</source>
        <translation>Kappa</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Přesnost</source>
        <translation>Accuracy</translation>
    </message>
    <message>
        <source>Nahoru</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Vlevo</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Vpravo</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Dolů</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Souřadnice na střed</source>
        <translation>View to the origin</translation>
    </message>
    <message>
        <source>Smazat vše</source>
        <translation>Delete all</translation>
    </message>
    <message>
        <source>Smazat tělesa</source>
        <translation>Delete bodies</translation>
    </message>
    <message>
        <source>Opačná rychlost</source>
        <translation>Reverse velocity</translation>
    </message>
    <message>
        <source>Vek. rychlosti</source>
        <translation>Velocity vectors</translation>
    </message>
    <message>
        <source>Vek. Zrychlení</source>
        <translation>Acceleration vectors</translation>
    </message>
    <message>
        <source>Celá obrazovka</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>Pomoc</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Nový Projekt</source>
        <translation>New project</translation>
    </message>
    <message>
        <source>Hotové Systémy</source>
        <translation>Preset systems</translation>
    </message>
    <message>
        <source>Nahrát</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Uložit</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Odejít...</source>
        <translation>Quit...</translation>
    </message>
    <message>
        <source>Nastavení</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Energie a hybnost</source>
        <translation>Energy and momentum</translation>
    </message>
    <message>
        <source>Zpět</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Znovu</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>ToolBar</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>StatusBar</source>
        <translation>Status bar</translation>
    </message>
    <message>
        <source>Šipky</source>
        <translation>Arrows</translation>
    </message>
    <message>
        <source>Stopy</source>
        <translation>Trails</translation>
    </message>
    <message>
        <source>O programu</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Načíst</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Soubor</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Nástroje</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Zobrazit</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Metoda výpočtu</source>
        <translation>Integration method</translation>
    </message>
    <message>
        <source>Délka stop…</source>
        <translation>Trail length…</translation>
    </message>
    <message>
        <source>Smazat stopy</source>
        <translation>Clear trails</translation>
    </message>
    <message>
        <source>Předpověď dráhy</source>
        <translation>Path preview</translation>
    </message>
    <message>
        <source>Délka předpovědi…</source>
        <translation>Preview length…</translation>
    </message>
    <message>
        <source>Těžiště</source>
        <translation>Centre of mass</translation>
    </message>
    <message>
        <source>Sledovat těžiště</source>
        <translation>Follow centre of mass</translation>
    </message>
    <message>
        <source>Měřítko</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Mřížka</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Délka stop</source>
        <translation>Trail length</translation>
    </message>
    <message>
        <source>Počet kroků (100 až 100 000):</source>
        <translation>Number of steps (100 to 100,000):</translation>
    </message>
    <message>
        <source>Délka předpovědi</source>
        <translation>Preview length</translation>
    </message>
    <message>
        <source>Počet kroků (100 až 20 000):</source>
        <translation>Number of steps (100 to 20,000):</translation>
    </message>
    <message>
        <source>Uložit obrázek…</source>
        <translation>Save picture…</translation>
    </message>
    <message>
        <source>Obrázek nelze uložit: složka „%1“ neexistuje.</source>
        <translation>Cannot save the picture: the folder “%1” does not exist.</translation>
    </message>
    <message>
        <source>Obrázek nelze uložit: do složky „%1“ nelze zapisovat.</source>
        <translation>Cannot save the picture: the folder “%1” does not accept new files.</translation>
    </message>
    <message>
        <source>Obrázek nelze uložit: „%1“ je složka.</source>
        <translation>Cannot save the picture: “%1” is a folder.</translation>
    </message>
    <message>
        <source>Obrázek se nepodařilo zapsat do souboru „%1“. Disk může být plný.</source>
        <translation>Could not write the picture to the file “%1”. The disk may be full.</translation>
    </message>
    <message>
        <source>Nahrávat video…</source>
        <translation>Record video…</translation>
    </message>
    <message>
        <source>Chyba</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>● Nahrávám video</source>
        <translation>● Recording video</translation>
    </message>
    <message>
        <source>Obrázek uložen: %1 × %2 – %3</source>
        <translation>Picture saved: %1 × %2 – %3</translation>
    </message>
    <message>
        <source>„%1“ je soubor, ne složka</source>
        <translation>“%1” is a file, not a folder</translation>
    </message>
    <message>
        <source>leží na disku, který je jen pro čtení</source>
        <translation>it is on a read-only file system</translation>
    </message>
    <message>
        <source>na disku není místo</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>chybí právo ji vytvořit</source>
        <translation>there is no permission to create it</translation>
    </message>
    <message>
        <source>chybí právo do ní zapisovat</source>
        <translation>there is no permission to write to it</translation>
    </message>
    <message>
        <source>nelze ji vytvořit (chyba %1)</source>
        <translation>it cannot be created (error %1)</translation>
    </message>
    <message>
        <source>nelze do ní zapisovat (chyba %1)</source>
        <translation>it cannot be written to (error %1)</translation>
    </message>
    <message>
        <source>Složku nastavení „%1“ nelze použít: %2.
Program poběží se standardním nastavením a nic do ní neuloží.</source>
        <translation>The settings folder “%1” cannot be used: %2.
The program runs on the standard settings and saves nothing there.</translation>
    </message>
    <message>
        <source>Start(Stop) – mezerník</source>
        <translation>Start/Stop – Space</translation>
    </message>
    <message>
        <source>Krok</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>Krok – šipka vpravo</source>
        <translation>Step – Right arrow</translation>
    </message>
    <message>
        <source>Pravítko</source>
        <translation>Ruler</translation>
    </message>
    <message>
        <source>Hodnoty</source>
        <translation>Values</translation>
    </message>
    <message>
        <source>Jen sledované těleso</source>
        <translation>Followed body only</translation>
    </message>
    <message>
        <source>Jména</source>
        <translation>Names</translation>
    </message>
    <message>
        <source>Velké písmo</source>
        <translation>Large print</translation>
    </message>
    <message>
        <source>Krátké popisky</source>
        <translation>Short labels</translation>
    </message>
    <message>
        <source>bez popisků</source>
        <translation>no labels</translation>
    </message>
    <message>
        <source>Rychlost</source>
        <translation>Pace</translation>
    </message>
    <message>
        <source>Čas</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Vynulovat čas</source>
        <translation>Reset time</translation>
    </message>
    <message numerus="yes">
        <source>Video uloženo: %n snímků</source>
        <translation>
            <numerusform>Video saved: %n frame</numerusform>
            <numerusform>Video saved: %n frames</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n opakovaných</source>
        <translation>
            <numerusform>%n repeated</numerusform>
            <numerusform>%n repeated</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>sidereon::TForm2</name>
    <message>
        <source>Přidat těleso</source>
        <translation>Add body</translation>
    </message>
    <message>
        <source>Souřadnice tělesa...</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>X:</source>
        <translation>X:</translation>
    </message>
    <message>
        <source>Y:</source>
        <translation>Y:</translation>
    </message>
    <message>
        <source>Vektory rychlosti...</source>
        <translation>Velocity</translation>
    </message>
    <message>
        <source>Vynulovat rychlost</source>
        <translation>Zero velocity</translation>
    </message>
    <message>
        <source>Zadat ručně(mouse3)</source>
        <translation>By hand (middle)</translation>
    </message>
    <message>
        <source>Ostatní...</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Hmotnost :</source>
        <translation>Mass:</translation>
    </message>
    <message>
        <source>Barva :</source>
        <translation>Colour:</translation>
    </message>
    <message>
        <source>Klikni</source>
        <translation>Click</translation>
    </message>
    <message>
        <source>Sledovat</source>
        <translation>Follow</translation>
    </message>
    <message>
        <source>Odstranit</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Použít</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Zpět</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Parametry tělesa</source>
        <translation>Body parameters</translation>
    </message>
    <message>
        <source>Přidat</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Jméno:</source>
        <translation>Name:</translation>
    </message>
</context>
<context>
    <name>sidereon::TForm3</name>
    <message>
        <source>Hlavní Nabídka</source>
        <translation>Main menu</translation>
    </message>
    <message>
        <source>Hotové systémy</source>
        <translation>Preset systems</translation>
    </message>
    <message>
        <source>Typy planetárních systémů</source>
        <translation>Kinds of planetary systems</translation>
    </message>
    <message>
        <source>Nastavení</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Vzhled, funkce, možnosti ...</source>
        <translation>Looks, functions, options</translation>
    </message>
    <message>
        <source>Nahrát ze souboru</source>
        <translation>Load from file</translation>
    </message>
    <message>
        <source>Nahrát</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Uložit do souboru</source>
        <translation>Save to file</translation>
    </message>
    <message>
        <source>Uložit</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>O programu</source>
        <translation>About</translation>
    </message>
    <message>
        <source>O výtvoru autora</source>
        <translation>About the program</translation>
    </message>
    <message>
        <source>Pomoc</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Rady ohledně programu</source>
        <translation>Advice on the program</translation>
    </message>
    <message>
        <source>Konec </source>
        <translation>Quit </translation>
    </message>
    <message>
        <source>Opravdu?</source>
        <translation>Really?</translation>
    </message>
    <message>
        <source>Zpět</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>sidereon::TForm4</name>
    <message>
        <source>Odejít...</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Chcete opravdu odejít z Sidereonu?</source>
        <translation>Do you really want to quit Sidereon?</translation>
    </message>
    <message>
        <source>Ano</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Ne</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>sidereon::TForm8</name>
    <message>
        <source>verze 1.1</source>
        <translation>version 1.1</translation>
    </message>
</context>
<context>
    <name>sidereon::THelp</name>
    <message>
        <source>Pomoc</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Sidereon verze 1.1</source>
        <translation>Sidereon version 1.1</translation>
    </message>
    <message>
        <source>help.txt</source>
        <comment>the user&apos;s guide&apos;s file in this language</comment>
        <translation>help_en.txt</translation>
    </message>
</context>
<context>
    <name>sidereon::TOSverze</name>
    <message>
        <source>Verze vašeho operačního systému</source>
        <translation>Your operating system&apos;s version</translation>
    </message>
    <message>
        <source>OS verze je:</source>
        <translation>OS version:</translation>
    </message>
    <message>
        <source>Zpět</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>sidereon::TOptions</name>
    <message>
        <source>Nastavení</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Základní výpočet...</source>
        <translation>Basic calculation</translation>
    </message>
    <message>
        <source>Kappa :</source>
        <translation>Kappa:</translation>
    </message>
    <message>
        <source>Zoom :</source>
        <translation>Zoom:</translation>
    </message>
    <message>
        <source>Přesnost :</source>
        <translation>Accuracy:</translation>
    </message>
    <message>
        <source>Při kolizi...</source>
        <translation>On collision</translation>
    </message>
    <message>
        <source>Sloučení těles</source>
        <translation>Bodies merge</translation>
    </message>
    <message>
        <source>Zánik těles</source>
        <translation>Bodies vanish</translation>
    </message>
    <message>
        <source>Hybnost...</source>
        <translation>Momentum</translation>
    </message>
    <message>
        <source>Korekce Hybnosti</source>
        <translation>Momentum correction</translation>
    </message>
    <message>
        <source>Každých:</source>
        <translation>Every:</translation>
    </message>
    <message>
        <source>Kroků</source>
        <translation>steps</translation>
    </message>
    <message>
        <source>Animace...</source>
        <translation>Animation</translation>
    </message>
    <message>
        <source> Vektor rychlosti</source>
        <translation> Velocity vector</translation>
    </message>
    <message>
        <source> Vektor zrychlení</source>
        <translation> Acceleration vector</translation>
    </message>
    <message>
        <source>Násobič [v] :</source>
        <translation>Scale [v]:</translation>
    </message>
    <message>
        <source>Násobič [a] :</source>
        <translation>Scale [a]:</translation>
    </message>
    <message>
        <source>Barva pozadí :</source>
        <translation>Background:</translation>
    </message>
    <message>
        <source>Klikni...</source>
        <translation>Click...</translation>
    </message>
    <message>
        <source>Proměnný krok...</source>
        <translation>Variable step</translation>
    </message>
    <message>
        <source>Detail ( 0,1 &gt;; [1] = Vypnuto :</source>
        <translation>Detail (0 to 1; 1 = off):</translation>
    </message>
    <message>
        <source>Změna kroku při hranici :</source>
        <translation>Step threshold:</translation>
    </message>
    <message>
        <source>[0] = Vypnuto</source>
        <translation>0 = off</translation>
    </message>
    <message>
        <source>Uložit</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Uloží nastavení na disk</source>
        <translation>Saves the settings to disk</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Obnoví standartní nastavení</source>
        <translation>Restores the default settings</translation>
    </message>
    <message>
        <source>Zpět</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Odejít bez uložení nastavení</source>
        <translation>Leave without saving the settings</translation>
    </message>
    <message>
        <source>Nápověda</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Pomoc!</source>
        <translation>Help!</translation>
    </message>
</context>
<context>
    <name>sidereon::Tabout</name>
    <message>
        <source>O programu</source>
        <translation>About</translation>
    </message>
    <message>
        <source>verze 1.1 </source>
        <translation>version 1.1 </translation>
    </message>
    <message>
        <source>Simulátor pohybu těles
v rovině podle Newtonova
zákona gravitace.

© 2026 The Sidereon
developers. Licence
GNU GPL verze 3 nebo
pozdější. Program je
BEZ JAKÉKOLI ZÁRUKY.</source>
        <translation>A simulator of bodies
moving in a plane under
Newton&apos;s law of gravity.

© 2026 The Sidereon
developers. Licence:
GNU GPL version 3 or
later. There is NO
WARRANTY.</translation>
    </message>
    <message>
        <source>multitasking :</source>
        <translation>multitasking:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>sidereon::Teditor</name>
    <message>
        <source>Jedna samotné těleso</source>
        <translation>One body alone</translation>
    </message>
    <message>
        <source>Dvě menší okolo většho</source>
        <translation>Two small around a large one</translation>
    </message>
    <message>
        <source>Jedno menší okolo většho</source>
        <translation>One small around a large one</translation>
    </message>
    <message>
        <source>Dvě obíhající tělesa</source>
        <translation>Two orbiting bodies</translation>
    </message>
    <message>
        <source>Lagrange:&quot;Essai sur le probléme des trois corps&quot;</source>
        <translation>Lagrange: “Essai sur le problème des trois corps”</translation>
    </message>
    <message>
        <source>Čtyři obíhající tělesa</source>
        <translation>Four orbiting bodies</translation>
    </message>
    <message>
        <source>Nabídka systémů</source>
        <translation>Systems</translation>
    </message>
    <message>
        <source>Stačí jen kliknout.</source>
        <translation>Just click.</translation>
    </message>
    <message>
        <source>Navolte systém a můžete začít...</source>
        <translation>Pick a system and off you go...</translation>
    </message>
    <message>
        <source>Zpět</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>sidereon::VideoRecording</name>
    <message>
        <source>Video nelze uložit do souboru „%1“: název musí končit na .mp4 nebo .webm.</source>
        <translation>Cannot save the video as “%1”: the name must end in .mp4 or .webm.</translation>
    </message>
    <message>
        <source>Video „%1“ nelze nahrát: v systému chybí kodér pro tento typ videa.</source>
        <translation>Cannot record the video “%1”: this system has no encoder for this type of video.</translation>
    </message>
    <message>
        <source>Video nelze uložit: složka „%1“ neexistuje nebo do ní nelze zapisovat.</source>
        <translation>Cannot save the video: the folder “%1” does not exist or cannot be written to.</translation>
    </message>
    <message>
        <source>Video nelze uložit: „%1“ není soubor.</source>
        <translation>Cannot save the video: “%1” is not a file.</translation>
    </message>
    <message>
        <source>Video se nepodařilo zapsat do souboru „%1“. Disk může být plný; soubor nebyl uložen.</source>
        <translation>Could not write the video to “%1”. The disk may be full; the file was not saved.</translation>
    </message>
    <message>
        <source>Kodér videa selhal; video „%1“ nebylo uloženo.</source>
        <translation>The video encoder failed; the video “%1” was not saved.</translation>
    </message>
    <message>
        <source>Video MP4  (*.mp4)</source>
        <translation>MP4 video (*.mp4)</translation>
    </message>
    <message>
        <source>Video WebM  (*.webm)</source>
        <translation>WebM video (*.webm)</translation>
    </message>
    <message>
        <source>Nahrávat video</source>
        <translation>Record video</translation>
    </message>
    <message>
        <source>Plné barvy 4:4:4 (pro střih; nepřehraje je každý přehrávač)</source>
        <translation>Full colour 4:4:4 (for editing; not every player plays it)</translation>
    </message>
</context>
</TS>
