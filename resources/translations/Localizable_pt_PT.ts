<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_PT" sourcelanguage="en">
<context>
    <name>Localizable</name>
    <message>
        <source>GrowUs.Button.continue</source>
        <translation>Continuar</translation>
    </message>
    <message>
        <source>GrowUs.description</source>
        <translation>Uma avaliação ajuda outras pessoas a encontrar-nos. Demora apenas um momento.</translation>
    </message>
    <message>
        <source>GrowUs.title</source>
        <translation>Está a gostar do Lumetta?</translation>
    </message>
    <message>
        <source>Home.HowToUse.cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Home.HowToUse.improveDescription</source>
        <translation>Toque no botão do assistente, escolha um estilo e toque na sugestão de que gosta.</translation>
    </message>
    <message>
        <source>Home.HowToUse.improveTitle</source>
        <translation>Melhore</translation>
    </message>
    <message>
        <source>Home.HowToUse.setupDescription</source>
        <translation>Adicione o Lumetta nas Definições e permita o acesso total.</translation>
    </message>
    <message>
        <source>Home.HowToUse.setupTitle</source>
        <translation>Configure</translation>
    </message>
    <message>
        <source>Home.HowToUse.switchDescription</source>
        <translation>Mantenha premida a tecla do globo e escolha Lumetta.</translation>
    </message>
    <message>
        <source>Home.HowToUse.switchTitle</source>
        <translation>Mude</translation>
    </message>
    <message>
        <source>Home.HowToUse.textFieldPlaceholder</source>
        <translation>Experimente o teclado aqui…</translation>
    </message>
    <message>
        <source>Home.HowToUse.title</source>
        <translation>Como utilizar</translation>
    </message>
    <message>
        <source>Home.HowToUse.writeDescription</source>
        <translation>Escreva a sua mensagem em qualquer app, como de costume.</translation>
    </message>
    <message>
        <source>Home.HowToUse.writeTitle</source>
        <translation>Escreva</translation>
    </message>
    <message>
        <source>Home.KeyboardStatus.fail</source>
        <translation>O teclado ainda não foi adicionado. Toque aqui para o configurar.</translation>
    </message>
    <message>
        <source>Home.KeyboardStatus.success</source>
        <translation>O Lumetta está pronto a usar.</translation>
    </message>
    <message>
        <source>Home.KeyboardStatus.title</source>
        <translation>Estado do teclado</translation>
    </message>
    <message>
        <source>Home.KeyboardStatus.warning</source>
        <translation>O acesso total está desativado. Toque aqui para o ativar.</translation>
    </message>
    <message>
        <source>HowToUse.Button.continue</source>
        <translation>Continuar</translation>
    </message>
    <message>
        <source>HowToUse.title</source>
        <translation>O seu assistente em todas as apps</translation>
    </message>
    <message>
        <source>Keyboard.AllowFullAccess.button</source>
        <translation>Abrir Definições</translation>
    </message>
    <message>
        <source>Keyboard.AllowFullAccess.description</source>
        <translation>Ative «Permitir acesso total» para o Lumetta nas Definições, para que o assistente possa sugerir melhorias.</translation>
    </message>
    <message>
        <source>Keyboard.AllowFullAccess.title</source>
        <translation>Permitir acesso total</translation>
    </message>
    <message>
        <source>Keyboard.Button.keyboard</source>
        <translation>Teclado</translation>
    </message>
    <message>
        <source>Keyboard.Connection.button</source>
        <translation>Tentar novamente</translation>
    </message>
    <message>
        <source>Keyboard.Connection.description</source>
        <translation>O Lumetta precisa de Internet para sugerir melhorias. Verifique a sua ligação e tente novamente.</translation>
    </message>
    <message>
        <source>Keyboard.Connection.title</source>
        <translation>Sem ligação à Internet</translation>
    </message>
    <message>
        <source>Keyboard.FullAccess.button</source>
        <translation>Ir para Definições</translation>
    </message>
    <message>
        <source>Keyboard.FullAccess.description</source>
        <translation>Para sugerir melhorias, o Lumetta precisa de acesso total. Ative-o nas Definições.</translation>
    </message>
    <message>
        <source>Keyboard.FullAccess.title</source>
        <translation>Permitir acesso total</translation>
    </message>
    <message>
        <source>Keyboard.KeyboardButton.title</source>
        <translation>Teclado</translation>
    </message>
    <message>
        <source>Keyboard.NothingRise.button</source>
        <translation>Continuar a escrever</translation>
    </message>
    <message>
        <source>Keyboard.NothingRise.description</source>
        <translation>Escreva primeiro algumas palavras e toque novamente no botão do assistente.</translation>
    </message>
    <message>
        <source>Keyboard.NothingRise.title</source>
        <translation>Ainda não há nada para melhorar</translation>
    </message>
    <message>
        <source>Keyboard.Sorry.button</source>
        <translation>Continuar a escrever</translation>
    </message>
    <message>
        <source>Keyboard.Sorry.description</source>
        <translation>Não foi possível obter sugestões neste momento. Tente novamente daqui a pouco.</translation>
    </message>
    <message>
        <source>Keyboard.Sorry.title</source>
        <translation>Algo correu mal</translation>
    </message>
    <message>
        <source>Keyboard.Unreadable.description</source>
        <translation>Esta app não partilha o texto com os teclados, por isso o Lumetta não consegue ler este campo.</translation>
    </message>
    <message>
        <source>KeyboardChange.FirstItem.title</source>
        <translation>Mantenha premido $ por baixo das teclas.</translation>
    </message>
    <message>
        <source>KeyboardChange.SecondItem.title</source>
        <translation>Escolha Lumetta Keys na lista.</translation>
    </message>
    <message>
        <source>KeyboardChange.textFieldPlaceholder</source>
        <translation>Escreva aqui</translation>
    </message>
    <message>
        <source>KeyboardChange.title</source>
        <translation>Mude para o Lumetta</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Description</source>
        <translation>Escolha os idiomas em que escreve. Alterne entre eles com a tecla do globo ou mantendo premida a barra de espaço.</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.deutsch</source>
        <translation>Alemão</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.english</source>
        <translation>Inglês</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.french</source>
        <translation>Francês</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.portuguese</source>
        <translation>Português</translation>
    </message>
    <message>
        <source>KeyboardLanguages.Language.spanish</source>
        <translation>Espanhol</translation>
    </message>
    <message>
        <source>KeyboardLanguages.title</source>
        <translation>Idiomas</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.back</source>
        <translation>Voltar</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.continue</source>
        <translation>Continuar</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.fix</source>
        <translation>Corrigir nas Definições</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.open</source>
        <translation>Abrir Definições</translation>
    </message>
    <message>
        <source>KeyboardSetup.Button.skip</source>
        <translation>Ignorar</translation>
    </message>
    <message>
        <source>KeyboardSetup.FirstItem.title</source>
        <translation>Abra as Definições e toque em Teclados</translation>
    </message>
    <message>
        <source>KeyboardSetup.SecondItem.title</source>
        <translation>Ative o Lumetta Keys</translation>
    </message>
    <message>
        <source>KeyboardSetup.SecondItem.titleHighlight</source>
        <translation>Lumetta Keys</translation>
    </message>
    <message>
        <source>KeyboardSetup.ThirdItem.description</source>
        <translation>O acesso total continua desativado. Sem ele, o Lumetta não consegue sugerir melhorias.</translation>
    </message>
    <message>
        <source>KeyboardSetup.ThirdItem.title</source>
        <translation>Permita o acesso total</translation>
    </message>
    <message>
        <source>KeyboardSetup.title</source>
        <translation>Configure o seu teclado</translation>
    </message>
    <message>
        <source>Settings.KeyboardSettings.autoCorrection</source>
        <translation>Correção automática</translation>
    </message>
    <message>
        <source>Settings.KeyboardSettings.howToInstall</source>
        <translation>Como instalar</translation>
    </message>
    <message>
        <source>Settings.KeyboardSettings.languages</source>
        <translation>Idiomas</translation>
    </message>
    <message>
        <source>Settings.Support.Privacy</source>
        <translation>Política de Privacidade</translation>
    </message>
    <message>
        <source>Settings.Support.Terms</source>
        <translation>Termos de Utilização</translation>
    </message>
    <message>
        <source>Settings.Unavailable.description</source>
        <translation>Adicione o teclado Lumetta e permita o acesso total para alterar esta definição.</translation>
    </message>
    <message>
        <source>Settings.Unavailable.title</source>
        <translation>Ainda não disponível</translation>
    </message>
    <message>
        <source>Settings.keyboardSettings</source>
        <translation>TECLADO</translation>
    </message>
    <message>
        <source>Settings.support</source>
        <translation>SUPORTE</translation>
    </message>
    <message>
        <source>Settings.title</source>
        <translation>Definições</translation>
    </message>
    <message>
        <source>Tutorial.Button.continue</source>
        <translation>Começar</translation>
    </message>
    <message>
        <source>Tutorial.policy</source>
        <translation>Política de Privacidade</translation>
    </message>
    <message>
        <source>Tutorial.terms</source>
        <translation>Termos de Utilização</translation>
    </message>
    <message>
        <source>Tutorial.termsAndPolicyFullText</source>
        <translation>Ao continuar, aceita os nossos Termos de Utilização e a nossa Política de Privacidade.</translation>
    </message>
    <message>
        <source>Tutorial.title</source>
        <translation>Escreva melhor, em qualquer lugar</translation>
    </message>
    <message>
        <source>WebView.BackButtonTitle.back</source>
        <translation>Voltar</translation>
    </message>
    <message>
        <source>WebView.Title.policy</source>
        <translation>Política de Privacidade</translation>
    </message>
    <message>
        <source>WebView.Title.terms</source>
        <translation>Termos de Utilização</translation>
    </message>
</context>
</TS>
