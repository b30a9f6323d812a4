// The object the desktop shell injects into every page it serves. In an ordinary browser it is
// absent and the pages run without the native side.

export type Unlisten = () => void;

export interface NativeBridge {
  /** Runs a native command; rejects with the command's bare error string. */
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  /** Follows an event sent to every window; the returned function stops following it. */
  listen(event: string, handler: (payload: unknown) => void): Unlisten;
  /** Sends an event of this page's own to every window. */
  emit(event: string, payload?: unknown): Promise<void>;
  /** This page's own window: reads are allowed, and dragging; every change is refused. */
  window: {
    startDragging(): Promise<void>;
    setResizable(resizable: boolean): Promise<void>;
    read(property: string): Promise<unknown>;
    change(operation: string, args?: Record<string, unknown>): Promise<unknown>;
  };
  setTheme(theme: 'light' | 'dark' | null): Promise<void>;
  /** Hands a web, mail or phone link to the system's default handler. */
  openUrl(url: string): Promise<void>;
  metadata: {
    currentWindow: { label: string };
    currentWebview: { label: string };
  };
}

declare global {
  interface Window {
    __VANTREL_IPC__?: NativeBridge;
    __HEART_RATE_FLOATING_WINDOW__?: boolean;
  }
}

/** Shown wherever the native side is asked for outside the desktop application. */
export const NO_BRIDGE_MESSAGE = '真实 BLE 连接需要在 Vantrel 桌面应用内运行。';

export function nativeBridge(): NativeBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__VANTREL_IPC__;
}

export function hasNativeBridge(): boolean {
  return nativeBridge() !== undefined;
}
