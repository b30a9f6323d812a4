import './main-window.css';

// The main window's workspace arrives with the link controller; until then the page says what
// it is.
export function MainView() {
  return (
    <main className="main-view">
      <h1>Vantrel桌面版</h1>
      <p>v0.0.1</p>
    </main>
  );
}
