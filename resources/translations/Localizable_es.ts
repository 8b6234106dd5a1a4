<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>Localizable</name>
    <message>
        <source>GrowUs.Button.continue</source>
        <translation>Continuar</translation>
    </message>
    <message>
        <source>GrowUs.description</source>
        <translation>Una valoración ayuda a otros a encontrarnos. Solo lleva un momento.</translation>
    </message>
    <message>
        <source>GrowUs.title</source>
        <translation>¿Te gusta Lumetta?</translation>
    </message>
    <message>
        <source>Home.HowToUse.cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Home.HowToUse.improveDescription</source>
        <translation>Toca el botón del asistente, elige un estilo y toca la sugerencia que te guste.</translation>
    </message>
    <message>
        <source>Home.HowToUse.improveTitle</source>
        <translation>Mejora</translation>
    </message>
    <message>
        <source>Home.HowToUse.setupDescription</source>
        <translation>Añade Lumetta en Ajustes y permite el acceso completo.</translation>
    </message>
    <message>
        <source>Home.HowToUse.setupTitle</source>
        <translation>Configura</translation>
    </message>
    <message>
        <source>Home.HowToUse.switchDescription</source>
        <translation>Mantén pulsada la tecla del globo y elige Lumetta.</translation>
    </message>
    <message>
        <source>Home.HowToUse.switchTitle</source>
        <translation>Cambia</translation>
    </message>
    <message>
        <source>Home.HowToUse.textFieldPlaceholder</source>
        <translation>Prueba el teclado aquí…</translation>
    </message>
    <message>
        <source>Home.HowToUse.title</source>
        <translation>Cómo se usa</translation>
    </message>
    <message>
        <source>Home.HowToUse.writeDescription</source>
        <translation>Escribe tu mensaje en cualquier app, como siempre.</translation>
    </message>
    <message>
        <source>Home.HowToUse.writeTitle</source>
        <translation>Escribe</translation>
    </message>
    <message>
        <source>Home.KeyboardStatus.fail</source>
        <translation>El teclado aún no está añadido. Toca aquí para configurarlo.</translation>
    </message>
    <message>
        <source>Home.KeyboardStatus.success</source>
        <translation>Lumetta está listo para usar.</translation>
    </message>
    <message>
        <source>Home.KeyboardStatus.title</source>
        <translation>Estado del teclado</translation>
    </message>
    <message>
        <source>Home.KeyboardStatus.warning</source>
        <translation>El acceso completo está desactivado. Toca aquí para activarlo.</translation>
    </message>
    <message>
        <source>HowToUse.Button.continue</source>
        <translation>Continuar</translation>
    </message>
    <message>
        <source>HowToUse.title</source>
        <translation>Tu asistente en todas las apps</translation>
    </message>
    <message>
        <source>Keyboard.AllowFullAccess.button</source>
        <translation>Abrir Ajustes</translation>
    </message>
    <message>
        <source>Keyboard.AllowFullAccess.description</source>
        <translation>Activa «Permitir acceso completo» para Lumetta en Ajustes para que el asistente pueda sugerir mejoras.</translation>
    </message>
    <message>
        <source>Keyboard.AllowFullAccess.title</source>
        <translation>Permitir acceso completo</translation>
    </message>
    <message>
        <source>Keyboard.Button.keyboard</source>
        <translation>Teclado</translation>
    </message>
    <message>
        <source>Keyboard.Connection.button</source>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>Keyboard.Connection.description</source>
        <translation>Lumetta necesita internet para sugerir mejoras. Comprueba tu conexión e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>Keyboard.Connection.title</source>
        <translation>Sin conexión a internet</translation>
    </message>
    <message>
        <source>Keyboard.FullAccess.button</source>
        <translation>Ir a Ajustes</translation>
    </message>
    <message>
        <source>Keyboard.FullAccess.description</source>
        <translation>Para sugerir mejoras, Lumetta necesita acceso completo. Actívalo en Ajustes.</translation>
    </message>
    <message>
        <source>Keyboard.FullAccess.title</source>
        <translation>Permitir acceso completo</translation>
    </message>
    <message>
        <source>Keyboard.KeyboardButton.title</source>
        <translation>Teclado</translation>
    </message>
    <message>
        <source>Keyboard.NothingRise.button</source>
        <translation>Seguir escribiendo</translation>
    </message>
    <message>
        <source>Keyboard.NothingRise.description</source>
        <translation>Escribe primero unas palabras y vuelve a tocar el botón del asistente.</translation>
    </message>
    <message>
        <source>Keyboard.NothingRise.title</source>
        <translation>Aún no hay nada que mejorar</translation>
    </message>
    <message>
        <source>Keyboard.Sorry.button</source>
        <translation>Seguir escribiendo</translation>
    </message>
    <message>
        <source>Keyboard.Sorry.description</source>
        <translation>No hemos podido obtener sugerencias en este momento. Inténtalo de nuevo en un instante.</translation>
    </message>
    <message>
        <source>Keyboard.Sorry.title</source>
        <translation>Algo salió mal</translation>
    </message>
    <message>
        <source>Keyboard.Unreadable.description</source>
        <translation>Esta app no comparte su texto con los teclados, así que Lumetta no puede leer este campo.</translation>
    </message>
    <message>
        <source>KeyboardChange.FirstItem.title</source>
        <translation>Mantén pulsado $ debajo de las teclas.</translation>
    </message>
    <message>
        <source>KeyboardChange.SecondItem.title</source>
        <translation>Elige Lumetta Keys en la lista.</translation>
    </message>
    <message>
        <source>KeyboardChange.textFieldPlaceholder</source>
        <translation>Escribe aquí</translation>
    </message>
    <message>
        <source>KeyboardChange.title</source>
        <translation>Cambia a Lumetta</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Description</source>
        <translation>Elige los idiomas en los que escribes. Cambia entre ellos con la tecla del globo o manteniendo pulsada la barra espaciadora.</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.deutsch</source>
        <translation>Alemán</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.english</source>
        <translation>Inglés</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.french</source>
        <translation>Francés</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.portuguese</source>
        <translation>Portugués</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.spanish</source>
        <translation>Español</translation>
    </message>
    <message>
        <source>KeyboardLanguages.title</source>
        <translation>Idiomas</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.continue</source>
        <translation>Continuar</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.fix</source>
        <translation>Corregir en Ajustes</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.open</source>
        <translation>Abrir Ajustes</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.skip</source>
        <translation>Omitir</translation>
    </message>
    <message>
        <source>KeyboardSetup.FirstItem.title</source>
        <translation>Abre Ajustes y toca Teclados</translation>
    </message>
    <message>
        <source>KeyboardSetup.SecondItem.title</source>
        <translation>Activa Lumetta Keys</translation>
    </message>
    <message>
        <source>KeyboardSetup.SecondItem.titleHighlight</source>
        <translation>Lumetta Keys</translation>
    </message>
    <message>
        <source>KeyboardSetup.ThirdItem.description</source>
        <translation>El acceso completo sigue desactivado. Sin él, Lumetta no puede sugerir mejoras.</translation>
    </message>
    <message>
        <source>KeyboardSetup.ThirdItem.title</source>
        <translation>Permite el acceso completo</translation>
    </message>
    <message>
        <source>KeyboardSetup.title</source>
        <translation>Configura tu teclado</translation>
    </message>
    <message>
        <source>Settings.KeyboardSettings.autoCorrection</source>
        <translation>Autocorrección</translation>
    </message>
    <message>
        <source>Settings.KeyboardSettings.howToInstall</source>
        <translation>Cómo instalarlo</translation>
    </message>
    <message>
        <source>Settings.KeyboardSettings.languages</source>
        <translation>Idiomas</translation>
    </message>
    <message>
        <source>Settings.Support.Privacy</source>
        <translation>Política de privacidad</translation>
    </message>
    <message>
        <source>Settings.Support.Terms</source>
        <translation>Términos de uso</translation>
    </message>
    <message>
        <source>Settings.Unavailable.description</source>
        <translation>Añade el teclado Lumetta y permite el acceso completo para cambiar este ajuste.</translation>
    </message>
    <message>
        <source>Settings.Unavailable.title</source>
        <translation>Aún no disponible</translation>
    </message>
    <message>
        <source>Settings.keyboardSettings</source>
        <translation>TECLADO</translation>
    </message>
    <message>
        <source>Settings.support</source>
        <translation>SOPORTE</translation>
    </message>
    <message>
        <source>Settings.title</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Tutorial.Button.continue</source>
        <translation>Empezar</translation>
    </message>
    <message>
        <source>Tutorial.policy</source>
        <translation>Política de privacidad</translation>
    </message>
    <message>
        <source>Tutorial.terms</source>
        <translation>Términos de uso</translation>
    </message>
    <message>
        <source>Tutorial.termsAndPolicyFullText</source>
        <translation>Al continuar, aceptas nuestros Términos de uso y nuestra Política de privacidad.</translation>
    </message>
    <message>
        <source>Tutorial.title</source>
        <translation>Escribe mejor, en cualquier lugar</translation>
    </message>
    <message>
        <source>WebView.BackButtonTitle.back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>WebView.Title.policy</source>
        <translation>Política de privacidad</translation>
    </message>
    <message>
        <source>WebView.Title.terms</source>
        <translation>Términos de uso</translation>
    </message>
</context>
</TS>
