<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>Localizable</name>
    <message>
        <source>GrowUs.Button.continue</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>GrowUs.description</source>
        <translation>Une note aide les autres à nous trouver. Cela ne prend qu'un instant.</translation>
    </message>
    <message>
        <source>GrowUs.title</source>
        <translation>Vous aimez Lumetta ?</translation>
    </message>
    <message>
        <source>Home.HowToUse.cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Home.HowToUse.improveDescription</source>
        <translation>Touchez le bouton de l'assistant, choisissez un style et touchez la suggestion qui vous plaît.</translation>
    </message>
    <message>
        <source>Home.HowToUse.improveTitle</source>
        <translation>Améliorez</translation>
    </message>
    <message>
        <source>Home.HowToUse.setupDescription</source>
        <translation>Ajoutez Lumetta dans Réglages et autorisez l'accès complet.</translation>
    </message>
    <message>
        <source>Home.HowToUse.setupTitle</source>
        <translation>Configurez</translation>
    </message>
    <message>
        <source>Home.HowToUse.switchDescription</source>
        <translation>Maintenez la touche globe enfoncée et choisissez Lumetta.</translation>
    </message>
    <message>
        <source>Home.HowToUse.switchTitle</source>
        <translation>Changez de clavier</translation>
    </message>
    <message>
        <source>Home.HowToUse.textFieldPlaceholder</source>
        <translation>Essayez le clavier ici…</translation>
    </message>
    <message>
        <source>Home.HowToUse.title</source>
        <translation>Mode d'emploi</translation>
    </message>
    <message>
        <source>Home.HowToUse.writeDescription</source>
        <translation>Rédigez votre message dans n'importe quelle app, comme d'habitude.</translation>
    </message>
    <message>
        <source>Home.HowToUse.writeTitle</source>
        <translation>Écrivez</translation>
    </message>
    <message>
        <source>Home.KeyboardStatus.fail</source>
        <translation>Le clavier n'est pas encore ajouté. Touchez ici pour le configurer.</translation>
    </message>
    <message>
        <source>Home.KeyboardStatus.success</source>
        <translation>Lumetta est prêt à l'emploi.</translation>
    </message>
    <message>
        <source>Home.KeyboardStatus.title</source>
        <translation>État du clavier</translation>
    </message>
    <message>
        <source>Home.KeyboardStatus.warning</source>
        <translation>L'accès complet est désactivé. Touchez ici pour l'activer.</translation>
    </message>
    <message>
        <source>HowToUse.Button.continue</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>HowToUse.title</source>
        <translation>Votre assistant dans chaque app</translation>
    </message>
    <message>
        <source>Keyboard.AllowFullAccess.button</source>
        <translation>Ouvrir Réglages</translation>
    </message>
    <message>
        <source>Keyboard.AllowFullAccess.description</source>
        <translation>Activez « Autoriser l’accès complet » pour Lumetta dans Réglages afin que l’assistant puisse proposer des améliorations.</translation>
    </message>
    <message>
        <source>Keyboard.AllowFullAccess.title</source>
        <translation>Autoriser l’accès complet</translation>
    </message>
    <message>
        <source>Keyboard.Button.keyboard</source>
        <translation>Clavier</translation>
    </message>
    <message>
        <source>Keyboard.Connection.button</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>Keyboard.Connection.description</source>
        <translation>Lumetta a besoin d'Internet pour proposer des améliorations. Vérifiez votre connexion et réessayez.</translation>
    </message>
    <message>
        <source>Keyboard.Connection.title</source>
        <translation>Pas de connexion Internet</translation>
    </message>
    <message>
        <source>Keyboard.FullAccess.button</source>
        <translation>Ouvrir Réglages</translation>
    </message>
    <message>
        <source>Keyboard.FullAccess.description</source>
        <translation>Pour proposer des améliorations, Lumetta a besoin de l'accès complet. Activez-le dans Réglages.</translation>
    </message>
    <message>
        <source>Keyboard.FullAccess.title</source>
        <translation>Autoriser l'accès complet</translation>
    </message>
    <message>
        <source>Keyboard.KeyboardButton.title</source>
        <translation>Clavier</translation>
    </message>
    <message>
        <source>Keyboard.NothingRise.button</source>
        <translation>Reprendre la saisie</translation>
    </message>
    <message>
        <source>Keyboard.NothingRise.description</source>
        <translation>Saisissez d'abord quelques mots, puis touchez à nouveau le bouton de l'assistant.</translation>
    </message>
    <message>
        <source>Keyboard.NothingRise.title</source>
        <translation>Rien à améliorer pour l'instant</translation>
    </message>
    <message>
        <source>Keyboard.Sorry.button</source>
        <translation>Reprendre la saisie</translation>
    </message>
    <message>
        <source>Keyboard.Sorry.description</source>
        <translation>Impossible d’obtenir des suggestions pour le moment. Réessayez dans un instant.</translation>
    </message>
    <message>
        <source>Keyboard.Sorry.title</source>
        <translation>Un problème est survenu</translation>
    </message>
    <message>
        <source>Keyboard.Unreadable.description</source>
        <translation>Cette app ne partage pas son texte avec les claviers : Lumetta ne peut pas lire ce champ.</translation>
    </message>
    <message>
        <source>KeyboardChange.FirstItem.title</source>
        <translation>Maintenez $ enfoncé sous les touches.</translation>
    </message>
    <message>
        <source>KeyboardChange.SecondItem.title</source>
        <translation>Choisissez Lumetta Keys dans la liste.</translation>
    </message>
    <message>
        <source>KeyboardChange.textFieldPlaceholder</source>
        <translation>Écrivez ici</translation>
    </message>
    <message>
        <source>KeyboardChange.title</source>
        <translation>Passez à Lumetta</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Description</source>
        <translation>Choisissez les langues dans lesquelles vous écrivez. Passez de l'une à l'autre avec la touche globe ou en maintenant la barre d'espace.</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.deutsch</source>
        <translation>Allemand</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.english</source>
        <translation>Anglais</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.french</source>
        <translation>Français</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.portuguese</source>
        <translation>Portugais</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.spanish</source>
        <translation>Espagnol</translation>
    </message>
    <message>
        <source>KeyboardLanguages.title</source>
        <translation>Langues</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.continue</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.fix</source>
        <translation>Corriger dans Réglages</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.open</source>
        <translation>Ouvrir Réglages</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.skip</source>
        <translation>Passer</translation>
    </message>
    <message>
        <source>KeyboardSetup.FirstItem.title</source>
        <translation>Ouvrez Réglages et touchez Claviers</translation>
    </message>
    <message>
        <source>KeyboardSetup.SecondItem.title</source>
        <translation>Activez Lumetta Keys</translation>
    </message>
    <message>
        <source>KeyboardSetup.SecondItem.titleHighlight</source>
        <translation>Lumetta Keys</translation>
    </message>
    <message>
        <source>KeyboardSetup.ThirdItem.description</source>
        <translation>L'accès complet est toujours désactivé. Sans lui, Lumetta ne peut pas proposer d'améliorations.</translation>
    </message>
    <message>
        <source>KeyboardSetup.ThirdItem.title</source>
        <translation>Autorisez l'accès complet</translation>
    </message>
    <message>
        <source>KeyboardSetup.title</source>
        <translation>Configurez votre clavier</translation>
    </message>
    <message>
        <source>Settings.KeyboardSettings.autoCorrection</source>
        <translation>Correction automatique</translation>
    </message>
    <message>
        <source>Settings.KeyboardSettings.howToInstall</source>
        <translation>Comment l'installer</translation>
    </message>
    <message>
        <source>Settings.KeyboardSettings.languages</source>
        <translation>Langues</translation>
    </message>
    <message>
        <source>Settings.Support.Privacy</source>
        <translation>Politique de confidentialité</translation>
    </message>
    <message>
        <source>Settings.Support.Terms</source>
        <translation>Conditions d'utilisation</translation>
    </message>
    <message>
        <source>Settings.Unavailable.description</source>
        <translation>Ajoutez le clavier Lumetta et autorisez l'accès complet pour modifier ce réglage.</translation>
    </message>
    <message>
        <source>Settings.Unavailable.title</source>
        <translation>Pas encore disponible</translation>
    </message>
    <message>
        <source>Settings.keyboardSettings</source>
        <translation>CLAVIER</translation>
    </message>
    <message>
        <source>Settings.support</source>
        <translation>ASSISTANCE</translation>
    </message>
    <message>
        <source>Settings.title</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Tutorial.Button.continue</source>
        <translation>Commencer</translation>
    </message>
    <message>
        <source>Tutorial.policy</source>
        <translation>Politique de confidentialité</translation>
    </message>
    <message>
        <source>Tutorial.terms</source>
        <translation>Conditions d'utilisation</translation>
    </message>
    <message>
        <source>Tutorial.termsAndPolicyFullText</source>
        <translation>En continuant, vous acceptez nos Conditions d'utilisation et notre Politique de confidentialité.</translation>
    </message>
    <message>
        <source>Tutorial.title</source>
        <translation>Écrivez mieux, partout</translation>
    </message>
    <message>
        <source>WebView.BackButtonTitle.back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>WebView.Title.policy</source>
        <translation>Politique de confidentialité</translation>
    </message>
    <message>
        <source>WebView.Title.terms</source>
        <translation>Conditions d'utilisation</translation>
    </message>
</context>
</TS>
