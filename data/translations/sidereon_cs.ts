<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs_CZ" sourcelanguage="cs_CZ">
<context>
    <name>sidereon::EnergyWindow</name>
    <message numerus="yes">
        <source>%n řádků</source>
        <translation>
            <numerusform>%n řádek</numerusform>
            <numerusform>%n řádky</numerusform>
            <numerusform>%n řádků</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>sidereon::TForm1</name>
    <message numerus="yes">
        <source>Video uloženo: %n snímků</source>
        <translation>
            <numerusform>Video uloženo: %n snímek</numerusform>
            <numerusform>Video uloženo: %n snímky</numerusform>
            <numerusform>Video uloženo: %n snímků</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n opakovaných</source>
        <translation>
            <numerusform>%n opakovaný</numerusform>
            <numerusform>%n opakované</numerusform>
            <numerusform>%n opakovaných</numerusform>
        </translation>
    </message>
</context>
</TS>
