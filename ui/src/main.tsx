import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './App';
import { logPageStart } from './routing';
import { holdAnimationsWhileHidden } from './theme/holdAnimationsWhileHidden';

logPageStart();
holdAnimationsWhileHidden();
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
