import { afterEach, describe, expect, it, vi } from 'vitest';
import { logPageStart, routeView } from './routing';
import { installFakeBridge, removeFakeBridge } from './testing/fakeBridge';

/** Opens the page at `address` (path, query and hash) in a window with this label, if any. */
function openPage(address: string, windowLabel: string | null) {
  window.history.replaceState(null, '', address);
  if (windowLabel === null) return;
  const bridge = installFakeBridge();
  bridge.metadata = { currentWindow: { label: windowLabel }, currentWebview: { label: windowLabel } };
}

function consoleLines() {
  const lines: string[] = [];
  vi.spyOn(console, 'info').mockImplementation((line: string) => void lines.push(line));
  return lines;
}

afterEach(() => {
  removeFakeBridge();
  delete window.__HEART_RATE_FLOATING_WINDOW__;
  window.history.replaceState(null, '', '/');
  vi.restoreAllMocks();
});

describe('the route decision', () => {
  it.each([
    ['the floating window told to show the style settings', '/index.html?view=floating-settings', 'floating', 'floating-settings', true],
    ['a browser with the floating hash and no bridge', '/index.html#floating', null, 'floating', true],
    ['the floating window', '/index.html?view=floating', 'floating', 'floating', true],
    ['the view parameter "settings"', '/index.html?view=settings', 'main', 'main', false],
    ['an empty view parameter', '/index.html?view=', 'main', 'main', false],
    ['the main window', '/index.html', 'main', 'main', false],
    ["the live feed's overlay in a browser", '/overlay', null, 'overlay', false],
  ])('shows %s its view', (_, address, label, view, isFloatingView) => {
    openPage(address, label);
    const lines = consoleLines();
    expect(routeView()).toBe(view);
    const details = JSON.parse(lines[0].replace('[frontend-debug] App route decision ', ''));
    expect(details).toEqual({
      href: window.location.href,
      floatingFlag: false,
      view: new URLSearchParams(window.location.search).get('view'),
      windowLabel: label ?? '',
      webviewLabel: label ?? '',
      isFloatingView,
    });
  });

  it('takes the floating flag of the card window as a floating sign', () => {
    openPage('/index.html', 'main');
    window.__HEART_RATE_FLOATING_WINDOW__ = true;
    expect(routeView()).toBe('floating');
  });
});

describe('the first line of a page', () => {
  it.each([
    ['without a bridge carries only the address and the flag', null, {}],
    ['with a bridge names its window and webview', 'floating',
      { currentWindow: 'floating', currentWebview: 'floating' }],
  ])('%s', (_, label, labels) => {
    openPage('/index.html#floating', label);
    const lines = consoleLines();
    logPageStart();
    const details = { href: window.location.href, floatingFlag: false, ...labels };
    expect(lines).toEqual([`[frontend-debug] main loaded ${JSON.stringify(details)}`]);
  });
});
