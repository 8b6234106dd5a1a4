<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Localizable</name>
    <message>
        <source>GrowUs.Button.continue</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>GrowUs.description</source>
        <translation>Eine Bewertung hilft anderen, uns zu finden. Es dauert nur einen Moment.</translation>
    </message>
    <message>
        <source>GrowUs.title</source>
        <translation>Gefällt dir Lumetta?</translation>
    </message>
    <message>
        <source>Home.HowToUse.cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Home.HowToUse.improveDescription</source>
        <translation>Tippe auf die Assistent-Taste, wähle einen Stil und tippe auf den Vorschlag, der dir gefällt.</translation>
    </message>
    <message>
        <source>Home.HowToUse.improveTitle</source>
        <translation>Verbessern</translation>
    </message>
    <message>
        <source>Home.HowToUse.setupDescription</source>
        <translation>Füge Lumetta in den Einstellungen hinzu und erlaube vollen Zugriff.</translation>
    </message>
    <message>
        <source>Home.HowToUse.setupTitle</source>
        <translation>Einrichten</translation>
    </message>
    <message>
        <source>Home.HowToUse.switchDescription</source>
        <translation>Halte die Globustaste gedrückt und wähle Lumetta.</translation>
    </message>
    <message>
        <source>Home.HowToUse.switchTitle</source>
        <translation>Wechseln</translation>
    </message>
    <message>
        <source>Home.HowToUse.textFieldPlaceholder</source>
        <translation>Probier die Tastatur hier aus …</translation>
    </message>
    <message>
        <source>Home.HowToUse.title</source>
        <translation>So funktioniert's</translation>
    </message>
    <message>
        <source>Home.HowToUse.writeDescription</source>
        <translation>Schreib deine Nachricht in einer beliebigen App, wie gewohnt.</translation>
    </message>
    <message>
        <source>Home.HowToUse.writeTitle</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <source>Home.KeyboardStatus.fail</source>
        <translation>Die Tastatur ist noch nicht hinzugefügt. Tippe hier, um sie einzurichten.</translation>
    </message>
    <message>
        <source>Home.KeyboardStatus.success</source>
        <translation>Lumetta ist einsatzbereit.</translation>
    </message>
    <message>
        <source>Home.KeyboardStatus.title</source>
        <translation>Tastaturstatus</translation>
    </message>
    <message>
        <source>Home.KeyboardStatus.warning</source>
        <translation>Voller Zugriff ist aus. Tippe hier, um ihn zu aktivieren.</translation>
    </message>
    <message>
        <source>HowToUse.Button.continue</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>HowToUse.title</source>
        <translation>Dein Assistent in jeder App</translation>
    </message>
    <message>
        <source>Keyboard.AllowFullAccess.button</source>
        <translation>Einstellungen öffnen</translation>
    </message>
    <message>
        <source>Keyboard.AllowFullAccess.description</source>
        <translation>Aktiviere „Vollen Zugriff erlauben“ für Lumetta in den Einstellungen, damit der Assistent Verbesserungen vorschlagen kann.</translation>
    </message>
    <message>
        <source>Keyboard.AllowFullAccess.title</source>
        <translation>Vollen Zugriff erlauben</translation>
    </message>
    <message>
        <source>Keyboard.Button.keyboard</source>
        <translation>Tastatur</translation>
    </message>
    <message>
        <source>Keyboard.Connection.button</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Keyboard.Connection.description</source>
        <translation>Lumetta braucht eine Internetverbindung, um Verbesserungen vorzuschlagen. Prüfe deine Verbindung und versuche es erneut.</translation>
    </message>
    <message>
        <source>Keyboard.Connection.title</source>
        <translation>Keine Internetverbindung</translation>
    </message>
    <message>
        <source>Keyboard.FullAccess.button</source>
        <translation>Zu den Einstellungen</translation>
    </message>
    <message>
        <source>Keyboard.FullAccess.description</source>
        <translation>Damit Lumetta Verbesserungen vorschlagen kann, braucht die Tastatur vollen Zugriff. Aktiviere ihn in den Einstellungen.</translation>
    </message>
    <message>
        <source>Keyboard.FullAccess.title</source>
        <translation>Vollen Zugriff erlauben</translation>
    </message>
    <message>
        <source>Keyboard.KeyboardButton.title</source>
        <translation>Tastatur</translation>
    </message>
    <message>
        <source>Keyboard.NothingRise.button</source>
        <translation>Weiterschreiben</translation>
    </message>
    <message>
        <source>Keyboard.NothingRise.description</source>
        <translation>Schreib zuerst ein paar Wörter und tippe dann erneut auf die Assistent-Taste.</translation>
    </message>
    <message>
        <source>Keyboard.NothingRise.title</source>
        <translation>Noch nichts zu verbessern</translation>
    </message>
    <message>
        <source>Keyboard.Sorry.button</source>
        <translation>Weiterschreiben</translation>
    </message>
    <message>
        <source>Keyboard.Sorry.description</source>
        <translation>Gerade konnten keine Vorschläge geladen werden. Versuche es gleich noch einmal.</translation>
    </message>
    <message>
        <source>Keyboard.Sorry.title</source>
        <translation>Etwas ist schiefgelaufen</translation>
    </message>
    <message>
        <source>Keyboard.Unreadable.description</source>
        <translation>Diese App gibt ihren Text nicht an Tastaturen weiter, daher kann Lumetta dieses Feld nicht lesen.</translation>
    </message>
    <message>
        <source>KeyboardChange.FirstItem.title</source>
        <translation>Halte $ unter den Tasten gedrückt.</translation>
    </message>
    <message>
        <source>KeyboardChange.SecondItem.title</source>
        <translation>Wähle Lumetta Keys aus der Liste.</translation>
    </message>
    <message>
        <source>KeyboardChange.textFieldPlaceholder</source>
        <translation>Hier schreiben</translation>
    </message>
    <message>
        <source>KeyboardChange.title</source>
        <translation>Wechsle zu Lumetta</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Description</source>
        <translation>Wähle die Sprachen, in denen du schreibst. Du wechselst mit der Globustaste oder durch langes Drücken der Leertaste.</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.deutsch</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.english</source>
        <translation>Englisch</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.french</source>
        <translation>Französisch</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.portuguese</source>
        <translation>Portugiesisch</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.spanish</source>
        <translation>Spanisch</translation>
    </message>
    <message>
        <source>KeyboardLanguages.title</source>
        <translation>Sprachen</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.continue</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.fix</source>
        <translation>In den Einstellungen beheben</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.open</source>
        <translation>Einstellungen öffnen</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.skip</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>KeyboardSetup.FirstItem.title</source>
        <translation>Öffne die Einstellungen und tippe auf „Tastaturen“</translation>
    </message>
    <message>
        <source>KeyboardSetup.SecondItem.title</source>
        <translation>Aktiviere Lumetta Keys</translation>
    </message>
    <message>
        <source>KeyboardSetup.SecondItem.titleHighlight</source>
        <translation>Lumetta Keys</translation>
    </message>
    <message>
        <source>KeyboardSetup.ThirdItem.description</source>
        <translation>Voller Zugriff ist noch aus. Ohne ihn kann Lumetta keine Verbesserungen vorschlagen.</translation>
    </message>
    <message>
        <source>KeyboardSetup.ThirdItem.title</source>
        <translation>Erlaube vollen Zugriff</translation>
    </message>
    <message>
        <source>KeyboardSetup.title</source>
        <translation>Tastatur einrichten</translation>
    </message>
    <message>
        <source>Settings.KeyboardSettings.autoCorrection</source>
        <translation>Autokorrektur</translation>
    </message>
    <message>
        <source>Settings.KeyboardSettings.howToInstall</source>
        <translation>So wird's installiert</translation>
    </message>
    <message>
        <source>Settings.KeyboardSettings.languages</source>
        <translation>Sprachen</translation>
    </message>
    <message>
        <source>Settings.Support.Privacy</source>
        <translation>Datenschutzerklärung</translation>
    </message>
    <message>
        <source>Settings.Support.Terms</source>
        <translation>Nutzungsbedingungen</translation>
    </message>
    <message>
        <source>Settings.Unavailable.description</source>
        <translation>Füge die Lumetta-Tastatur hinzu und erlaube vollen Zugriff, um diese Einstellung zu ändern.</translation>
    </message>
    <message>
        <source>Settings.Unavailable.title</source>
        <translation>Noch nicht verfügbar</translation>
    </message>
    <message>
        <source>Settings.keyboardSettings</source>
        <translation>TASTATUR</translation>
    </message>
    <message>
        <source>Settings.support</source>
        <translation>SUPPORT</translation>
    </message>
    <message>
        <source>Settings.title</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Tutorial.Button.continue</source>
        <translation>Los geht's</translation>
    </message>
    <message>
        <source>Tutorial.policy</source>
        <translation>Datenschutzerklärung</translation>
    </message>
    <message>
        <source>Tutorial.terms</source>
        <translation>Nutzungsbedingungen</translation>
    </message>
    <message>
        <source>Tutorial.termsAndPolicyFullText</source>
        <translation>Indem du fortfährst, stimmst du unseren Nutzungsbedingungen und unserer Datenschutzerklärung zu.</translation>
    </message>
    <message>
        <source>Tutorial.title</source>
        <translation>Überall besser schreiben</translation>
    </message>
    <message>
        <source>WebView.BackButtonTitle.back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>WebView.Title.policy</source>
        <translation>Datenschutzerklärung</translation>
    </message>
    <message>
        <source>WebView.Title.terms</source>
        <translation>Nutzungsbedingungen</translation>
    </message>
</context>
</TS>
