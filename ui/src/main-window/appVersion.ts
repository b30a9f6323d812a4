/** The page's copy of the application version; the packaged application carries the same. */
export const APP_VERSION = '0.0.1';
