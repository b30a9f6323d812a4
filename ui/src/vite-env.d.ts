/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** Origin of the update manifest, set by the native build. */
  readonly VITE_UPDATE_URL?: string;
}
