// Debian's Firefox ESR driven over WebDriver BiDi (puppeteer-core, which
// downloads no browser) for the page's tests in Python: one JSON command a
// line on standard input, one JSON answer a line on standard output.
// Firefox has no protocol command for an input method; its test input method
// (nsITextInputProcessor) and clipboard are reached from the browser's own
// window, which --remote-allow-system-access opens to the protocol.
'use strict';
const readline = require('readline');
const puppeteer = require('puppeteer-core');

let browser;
let page;
let chromeContext;

// Runs `body` as a function of `args` in the browser's own window.
async function inChrome(body, args) {
  if (!chromeContext) {
    const tree = await browser.connection.send('browsingContext.getTree', {'moz:scope': 'chrome'});
    chromeContext = tree.result.contexts[0].context;
  }
  const expression = '(function () {' + body + '}).apply(null, ' + JSON.stringify(args) + ')';
  const answer = await browser.connection.send('script.evaluate', {
    expression, target: {context: chromeContext}, awaitPromise: true, resultOwnership: 'none'});
  if (answer.result.type === 'exception') {
    throw new Error(answer.result.exceptionDetails.text);
  }
  const result = answer.result.result;
  return result && 'value' in result ? result.value : null;
}

const NAMED_KEYS = new Set(['Enter', 'Tab', 'Backspace', 'Delete', 'End', 'Home', 'Escape', 'Control', 'Shift',
                            'ArrowLeft', 'ArrowRight', 'Process']);

const commands = {
  async goto({url}) {
    await page.goto(url, {waitUntil: 'load'});
  },
  async script({body, args}) {
    return page.evaluate((source, values) => Promise.resolve(new Function(source).apply(null, values)), body, args);
  },
  async keys({keys}) {
    for (const key of keys) {
      if (NAMED_KEYS.has(key)) {
        await page.keyboard.press(key);
      } else {
        await page.keyboard.type(key);
      }
    }
  },
  async chord({modifier, key}) {
    await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    await page.keyboard.up(modifier);
  },
  async click({x, y}) {
    await page.mouse.click(x, y);
  },
  async viewport({width, height}) {
    await page.setViewport({width, height});
  },
  async screenshot() {
    return page.screenshot({encoding: 'base64'});
  },
  // A script that runs in each new page before the page's own; forget({id}) removes it.
  async preload({source}) {
    return (await page.evaluateOnNewDocument(source)).identifier;
  },
  async forget({id}) {
    await page.removeScriptToEvaluateOnNewDocument(id);
  },
  async chrome({body, args}) {
    return inChrome(body, args);
  },
};

async function main() {
  const prefs = JSON.parse(process.argv[2] || '{}');
  browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.BRENLO_FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    args: ['--remote-allow-system-access'],
    extraPrefsFirefox: prefs,
  });
  page = await browser.newPage();
  await page.setViewport({width: 800, height: 600});
  const lines = readline.createInterface({input: process.stdin});
  for await (const line of lines) {
    const {op, ...parameters} = JSON.parse(line);
    let answer;
    try {
      answer = {value: (await commands[op](parameters)) ?? null};
    } catch (error) {
      answer = {error: String(error && error.stack || error)};
    }
    process.stdout.write(JSON.stringify(answer) + '\n');
  }
  await browser.close();
}

main().catch((error) => {
  process.stdout.write(JSON.stringify({error: String(error && error.stack || error)}) + '\n');
  process.exit(1);
});
