// The bare list: 10,000 titles, lower-cased once, filtered on each keystroke
// into 20 rows updated in place; a click shows the row's title in the pane.
const COUNT = 10_000;
const ROWS = 20;
const sites = ['account', 'github', 'mail', 'bank', 'shop', 'cloud', 'forum', 'news'];
const people = ['alice', 'bob', 'carol', 'dave'];
const entries = Array.from({ length: COUNT }, (_, i) => {
  const title = `${sites[i % sites.length]} ${i}`;
  const user = `${people[i % people.length]}${i}@example.com`;
  return { title, haystack: `${title}\n${user}`.toLowerCase() };
});
if (new URLSearchParams(location.search).has('wide')) document.querySelector('.list').classList.add('wide');
const list = document.querySelector('ul');
const rows = Array.from({ length: ROWS }, () => {
  const item = document.createElement('li');
  const button = document.createElement('button');
  button.className = 'item-open';
  button.type = 'button';
  item.append(button);
  list.append(item);
  return button;
});
const pane = document.querySelector('.pane-title');
function show(text) {
  const needle = text.toLowerCase();
  let shown = 0;
  for (let i = 0; i < COUNT && shown < ROWS; i += 1) {
    if (needle === '' || entries[i].haystack.includes(needle)) {
      rows[shown].textContent = entries[i].title;
      rows[shown].hidden = false;
      shown += 1;
    }
  }
  for (let i = shown; i < ROWS; i += 1) rows[i].hidden = true;
}
document.querySelector('input').addEventListener('input', (event) => show(event.target.value));
list.addEventListener('click', (event) => {
  if (event.target instanceof HTMLButtonElement) pane.textContent = event.target.textContent;
});
show('');

// The benchmarks' timer, as the product's benchmark build installs it: from
// the window's first sight of an event to the task after the next frame.
const painted = () =>
  new Promise((resolve) =>
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve(performance.now());
      channel.port2.postMessage(0);
    }),
  );
let pending = Promise.resolve(0);
window.appBench = {
  arm(type) {
    pending = new Promise((resolve) => {
      window.addEventListener(
        type,
        () => {
          const start = performance.now();
          void painted().then((end) => resolve(end - start));
        },
        { capture: true, once: true },
      );
    });
  },
  result: () => pending,
};
