// The support chats as their users meet them: a visitor on the sign-in page chats with the support team
// and resumes after a reload; an owner writes from the shell and the operator's menu counter rises; the
// support side answers through the document channel (its consoles are pages of their own).
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, demo, demoPassword, signIn, uniqueEmail, scaled } from './lib.mjs'

const supportMember = 'support@demo.tolvaro.test'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

async function apiLogin(email, password = demoPassword) {
  const r = await fetch(`${baseUrl}/api/v1/user/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email, password }),
  })
  assert.equal(r.status, 200)
  return (await r.json()).data.accessToken
}

// A call to the document channel as the signed-in user behind the token.
async function channel(token, call, body) {
  const r = await fetch(`${baseUrl}/api/v1/documents/${call}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
    body: JSON.stringify(body),
  })
  return { status: r.status, body: await r.json() }
}

async function listDocuments(token, collection) {
  const r = await channel(token, 'query', { collection })
  assert.equal(r.status, 200, JSON.stringify(r.body))
  return r.body.data.documents
}

// An agent's reply as the support console writes it: the message, then the conversation's fields.
async function reply(token, collection, id, content, senderName, senderRole) {
  const added = await channel(token, 'write', {
    op: 'add',
    path: `${collection}/${id}/messages`,
    data: { content, senderName, senderRole, timestamp: { __op: 'serverTime' } },
  })
  if (added.status !== 200) return added.status
  const updated = await channel(token, 'write', {
    op: 'update',
    path: `${collection}/${id}`,
    data: { lastMessage: content, lastMessageAt: { __op: 'serverTime' }, isReadByGuest: false, isReadBySupport: true },
  })
  return updated.status
}

const launcher = (page) => page.getByRole('button', { name: /^(Contact Us|Close)/ })
const panel = (page) => page.getByRole('region', { name: 'Support Chat' })

test('a visitor chats from the sign-in page, resumes after a reload and deletes the chat', async () => {
  const visitor = await newPage(browser)
  await visitor.goto(baseUrl + '/login')
  await launcher(visitor).click()
  const name = `Vic ${Date.now()}`
  await visitor.getByLabel('Your Name *').fill(name)
  await visitor.getByLabel('Email Address *').fill(uniqueEmail('visitor'))
  await visitor.getByRole('button', { name: 'Start Chat' }).click()
  await panel(visitor).getByText("We're here to help").waitFor()

  const box = visitor.getByRole('textbox', { name: 'Message' })
  await box.fill('Do you support receipt printers?')
  await box.press('Enter')
  assert.equal(await box.inputValue(), 'Do you support receipt printers?\n')
  await box.press('Shift+Enter')
  await panel(visitor).getByText('Do you support receipt printers?').waitFor()
  assert.equal(await box.inputValue(), '')

  // The support member answers through the channel; the visitor sees it without a reload.
  const support = await apiLogin(supportMember)
  const chats = await listDocuments(support, 'guest_conversations')
  const chat = chats.find((c) => c.data.guestName === name)
  assert.ok(chat, 'the visitor chat is listed for support')
  assert.equal(chat.data.isReadBySupport, false)
  assert.equal(await reply(support, 'guest_conversations', chat.id, 'Yes, any ESC/POS printer works.', 'Sky Support', 'support-staff'), 200)
  await panel(visitor).getByText('Yes, any ESC/POS printer works.').waitFor()
  await panel(visitor).getByText('Sky Support').waitFor()
  await visitor.getByRole('button', { name: 'Minimize' }).click()
  assert.equal(await visitor.getByTestId('chat-unread').innerText(), '1')
  await visitor.screenshot({ path: `${shotsDir}/support-chat-visitor-badge.png` })

  // A member holding only "view_customers" reads but may not answer.
  const operator = await apiLogin(demo.operator)
  const viewerEmail = uniqueEmail('viewer')
  const made = await fetch(`${baseUrl}/api/v1/support/staff`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${operator}` },
    body: JSON.stringify({ name: 'Vee Viewer', email: viewerEmail, password: 'Viewer-pass-2026', permissions: ['view_customers'] }),
  })
  assert.ok(made.status === 200 || made.status === 201)
  const viewer = await apiLogin(viewerEmail, 'Viewer-pass-2026')
  assert.ok((await listDocuments(viewer, 'guest_conversations')).some((c) => c.id === chat.id))
  assert.equal(await reply(viewer, 'guest_conversations', chat.id, 'Not mine to say', 'Vee Viewer', 'support-staff'), 403)
  const afterRefusal = await listDocuments(support, `guest_conversations/${chat.id}/messages`)
  assert.equal(afterRefusal.length, 2)

  // After a reload the visitor is back in the chat.
  await visitor.reload()
  const back = launcher(visitor)
  await back.waitFor()
  await visitor.waitForFunction(() => !document.querySelector('button[disabled]')?.textContent?.includes('Contact Us'))
  await back.click()
  await panel(visitor).getByText('Yes, any ESC/POS printer works.').waitFor()
  await visitor.screenshot({ path: `${shotsDir}/support-chat-visitor.png` })

  // "Close & delete chat" empties it; support still lists it, completed.
  await visitor.getByRole('button', { name: 'Close & delete chat' }).click()
  await visitor.getByText('Closing will permanently delete your chat history. Continue?').waitFor()
  const endAnswered = visitor.waitForResponse((r) => r.url().endsWith(`/support/guest-session/${chat.id}/end`))
  await visitor.getByRole('button', { name: 'Yes, delete' }).click()
  await panel(visitor).waitFor({ state: 'detached' })
  assert.equal((await endAnswered).status(), 200)
  assert.deepEqual(await listDocuments(support, `guest_conversations/${chat.id}/messages`), [])
  const ended = (await listDocuments(support, 'guest_conversations')).find((c) => c.id === chat.id)
  assert.equal(ended.data.status, 'completed')
  assert.equal(ended.data.lastMessage, 'Chat ended by customer')
  await launcher(visitor).click()
  await visitor.getByLabel('Your Name *').waitFor()
  assert.equal(await visitor.getByLabel('Your Name *').inputValue(), '')
})

test('an owner writes from the shell, support sees it unread, and ending the chat starts anew', async () => {
  // What the operator's "Chat Support" counter counts: the chats not yet read by support. (The menu offers
  // the entry once the support console's page exists.)
  const operator = await apiLogin(demo.operator)
  const unreadBySupport = async () =>
    (
      await channel(operator, 'query', {
        collection: 'support_conversations',
        where: [{ field: 'isReadBySupport', op: '==', value: false }],
      })
    ).body.data.documents.length
  const before = await unreadBySupport()

  const owner = await newPage(browser)
  await signIn(owner, demo.owner)
  await owner.goto(baseUrl + '/admin')
  await launcher(owner).click()
  const box = owner.getByRole('textbox', { name: 'Message' })
  await box.fill('How do I print a Z report?')
  await box.press('Shift+Enter')
  await panel(owner).getByText('How do I print a Z report?').waitFor()
  // The message shows once written, after the conversation's own write.
  assert.equal(await unreadBySupport(), before + 1)
  await owner.screenshot({ path: `${shotsDir}/support-chat-owner.png` })

  // The owner ends the chat; the next message starts a new conversation.
  const support = await apiLogin(supportMember)
  const ownerId = (await owner.evaluate(() => JSON.parse(localStorage.getItem('pos_user') ?? '{}').id)).toString()
  const mine = async () => (await listDocuments(support, 'support_conversations')).filter((c) => c.data.customerId === ownerId)
  const first = (await mine()).find((c) => !c.data.isDeletedByCustomer)
  assert.ok(first)
  await owner.getByRole('button', { name: 'Close & delete chat' }).click()
  await owner.getByRole('button', { name: 'Yes, delete' }).click()
  await panel(owner).waitFor({ state: 'detached' })
  await launcher(owner).click()
  await panel(owner).getByText('Our support team is here to help').waitFor()
  await box.fill('One more question')
  await box.press('Shift+Enter')
  await panel(owner).getByText('One more question').waitFor()
  const listed = await mine()
  const ended = listed.find((c) => c.id === first.id)
  assert.equal(ended.data.status, 'completed')
  assert.equal(ended.data.lastMessage, 'Chat ended by customer')
  assert.ok(listed.some((c) => c.id !== first.id && c.data.lastMessage === 'One more question'))
})

test('cashiers see no chat widget', async () => {
  const cashier = await newPage(browser)
  // The widget's module is loaded in every portal; for a cashier it draws nothing.
  const widgetLoaded = cashier.waitForResponse((r) => /SupportChatWidget[^/]*\.js$/.test(new URL(r.url()).pathname), { timeout: scaled(20_000) })
  await signIn(cashier, demo.cashier)
  await cashier.getByRole('navigation', { name: 'Main menu' }).waitFor()
  await widgetLoaded
  await cashier.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve(null))))
  assert.equal(await cashier.getByRole('button', { name: /Contact Us/ }).count(), 0)
})
