import { nativeBridge } from './native/bridge';
import { debugLog } from './native/debugLog';

export type ViewKind = 'main' | 'floating' | 'floating-settings' | 'overlay';

export interface RouteInputs {
  href: string;
  floatingFlag: boolean;
  view: string | null;
  windowLabel: string;
  webviewLabel: string;
  hash: string;
  path: string;
}

export function readRouteInputs(): RouteInputs {
  const bridge = nativeBridge();
  return {
    href: window.location.href,
    floatingFlag: window.__HEART_RATE_FLOATING_WINDOW__ === true,
    view: new URLSearchParams(window.location.search).get('view'),
    windowLabel: bridge?.metadata.currentWindow.label ?? '',
    webviewLabel: bridge?.metadata.currentWebview.label ?? '',
    hash: window.location.hash,
    path: window.location.pathname,
  };
}

/**
 * The live feed's overlay is its own path, served to browsers; in the app the settings view wins
 * over every floating sign; anything unrecognised is the main view.
 */
export function decideView(inputs: RouteInputs): { view: ViewKind; isFloatingView: boolean } {
  if (inputs.path === '/overlay') return { view: 'overlay', isFloatingView: false };
  const isFloatingView =
    inputs.floatingFlag ||
    inputs.view === 'floating' ||
    inputs.windowLabel === 'floating' ||
    inputs.webviewLabel === 'floating' ||
    inputs.hash === '#floating';
  if (inputs.view === 'floating-settings') return { view: 'floating-settings', isFloatingView };
  return { view: isFloatingView ? 'floating' : 'main', isFloatingView };
}

export function routeView(): ViewKind {
  const inputs = readRouteInputs();
  const decision = decideView(inputs);
  debugLog('App route decision', {
    href: inputs.href,
    floatingFlag: inputs.floatingFlag,
    view: inputs.view,
    windowLabel: inputs.windowLabel,
    webviewLabel: inputs.webviewLabel,
    isFloatingView: decision.isFloatingView,
  });
  return decision.view;
}

/** The first line every page writes. */
export function logPageStart(): void {
  const bridge = nativeBridge();
  debugLog('main loaded', {
    href: window.location.href,
    floatingFlag: window.__HEART_RATE_FLOATING_WINDOW__ === true,
    currentWindow: bridge?.metadata.currentWindow.label,
    currentWebview: bridge?.metadata.currentWebview.label,
  });
}
