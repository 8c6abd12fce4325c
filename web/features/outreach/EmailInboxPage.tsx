// "/admin/email-inbox": every conversation of the business's mailboxes, one per counterpart, and replies.
import * as React from 'react'
import { Link } from 'react-router'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { fetchEmailAccounts } from '@core/email/emailAccountsSlice'
import { fetchEmailTemplates, selectEmailTemplates } from '@core/email/emailTemplatesSlice'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import { Input } from '@ui/input'
import { SafeHtml } from '@ui/safe-html'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { Textarea } from '@ui/textarea'
import { fetchThreadMessages, fetchThreads, selectInbox, sendReply, type EmailThread } from './emailInboxSlice'
import { relativeTime, replySubject } from './outreachRules'
import { AccountSelect, useSenderAccount } from './SenderAccount'

export default function EmailInboxPage() {
  const dispatch = useAppDispatch()
  const inbox = useAppSelector(selectInbox)
  const templates = useAppSelector(selectEmailTemplates)
  const { active, none, accountId, setAccountId } = useSenderAccount()
  const [templateId, setTemplateId] = React.useState('')
  const [subject, setSubject] = React.useState('')
  const [body, setBody] = React.useState('')
  const [showCopies, setShowCopies] = React.useState(false)
  const [cc, setCc] = React.useState('')
  const [bcc, setBcc] = React.useState('')

  React.useEffect(() => {
    void dispatch(fetchThreads())
    void dispatch(fetchEmailAccounts())
    void dispatch(fetchEmailTemplates())
  }, [dispatch])

  const open = (t: EmailThread) => {
    void dispatch(fetchThreadMessages(t.threadKey))
    setSubject(replySubject(t.lastSubject))
    setBody('')
    setTemplateId('')
    setCc('')
    setBcc('')
    setShowCopies(false)
  }

  const pickTemplate = (id: string) => {
    setTemplateId(id)
    const t = templates.find((x) => x.id === id)
    if (t) {
      setSubject(t.subject)
      setBody(t.body)
    }
  }

  const send = async () => {
    if (!inbox.activeThreadKey) return
    const result = await dispatch(
      sendReply({
        threadKey: inbox.activeThreadKey,
        accountId,
        subject,
        body,
        ...(cc.trim() ? { cc: cc.trim() } : {}),
        ...(bcc.trim() ? { bcc: bcc.trim() } : {}),
      }),
    )
    if (sendReply.fulfilled.match(result)) {
      toast.success('Reply sent')
      setBody('')
      setCc('')
      setBcc('')
    } else {
      toast.error(result.payload ?? 'Failed to send reply')
    }
  }

  const thread = inbox.threads.find((t) => t.threadKey === inbox.activeThreadKey)
  const canSend = !inbox.sending && accountId !== '' && subject.trim() !== '' && body.trim() !== ''

  return (
    <div className="space-y-4 p-4 md:p-6">
      <div>
        <h1 className="text-2xl font-semibold text-foreground">Inbox</h1>
        <p className="text-sm text-muted-foreground">Every email sent and received through your connected accounts.</p>
      </div>
      {none && (
        <p className="rounded-md border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900">
          No email account connected yet. Connect one to start sending and receiving.{' '}
          <Link className="underline" to="/admin/email-accounts">
            Connect one
          </Link>
        </p>
      )}
      <div className="grid min-h-[480px] gap-4 md:grid-cols-[20rem_1fr]">
        <div className="overflow-y-auto rounded-lg border border-border bg-card" aria-label="Conversations">
          {inbox.threadsLoading && inbox.threads.length === 0 ? (
            <p className="p-4 text-sm text-muted-foreground">Loading...</p>
          ) : inbox.threads.length === 0 ? (
            <p className="p-4 text-sm text-muted-foreground">No conversations yet — replies from leads will show up here.</p>
          ) : (
            <ul>
              {inbox.threads.map((t) => (
                <li key={t.threadKey}>
                  <button
                    type="button"
                    className={`w-full border-b border-border p-3 text-left hover:bg-muted ${t.threadKey === inbox.activeThreadKey ? 'bg-muted' : ''}`}
                    onClick={() => open(t)}
                  >
                    <div className="flex items-center justify-between gap-2">
                      <span className="truncate font-medium text-foreground">{t.counterpartName || t.counterpartEmail}</span>
                      {t.unreadCount > 0 && <Badge aria-label={`${t.unreadCount} unread`}>{t.unreadCount}</Badge>}
                    </div>
                    <div className="truncate text-sm">{t.lastSubject}</div>
                    <div className="truncate text-xs text-muted-foreground">{t.lastSnippet}</div>
                    <div className="text-xs text-muted-foreground">{relativeTime(t.occurredAt)}</div>
                  </button>
                </li>
              ))}
            </ul>
          )}
        </div>
        <div className="flex flex-col rounded-lg border border-border bg-card p-4">
          {!inbox.activeThreadKey && !inbox.messagesLoading ? (
            <p className="m-auto text-sm text-muted-foreground">Select a conversation to view it</p>
          ) : inbox.messagesLoading ? (
            <p className="m-auto text-sm text-muted-foreground">Loading...</p>
          ) : (
            <>
              <div className="flex-1 space-y-4 overflow-y-auto" aria-label="Messages">
                {inbox.messages.map((m) => (
                  <article key={m.id} className="rounded-md border border-border p-3">
                    <div className="flex justify-between text-xs text-muted-foreground">
                      <span>{m.direction === 'outbound' ? 'You' : m.counterpartName || m.counterpartEmail}</span>
                      <span>{relativeTime(m.occurredAt)}</span>
                    </div>
                    <div className="font-medium">{m.subject}</div>
                    <SafeHtml className="prose prose-sm max-w-none text-sm" html={m.bodyHtml} />
                  </article>
                ))}
              </div>
              <div className="mt-4 grid gap-2 border-t border-border pt-4" aria-label={`Reply to ${thread?.counterpartEmail ?? ''}`}>
                <AccountSelect label="From account" placeholder="From account" accounts={active} value={accountId} onChange={setAccountId} />
                {templates.length > 0 && (
                  <Select value={templateId} onValueChange={pickTemplate}>
                    <SelectTrigger aria-label="Use a template" className="w-full">
                      <SelectValue placeholder="Use a template" />
                    </SelectTrigger>
                    <SelectContent>
                      {templates.map((t) => (
                        <SelectItem key={t.id} value={t.id}>
                          {t.name}
                        </SelectItem>
                      ))}
                    </SelectContent>
                  </Select>
                )}
                <Input aria-label="Subject" placeholder="Subject" value={subject} onChange={(e) => setSubject(e.target.value)} />
                {showCopies ? (
                  <div className="grid gap-2 md:grid-cols-2">
                    <Input aria-label="Cc" placeholder="Cc" value={cc} onChange={(e) => setCc(e.target.value)} />
                    <Input aria-label="Bcc" placeholder="Bcc" value={bcc} onChange={(e) => setBcc(e.target.value)} />
                  </div>
                ) : (
                  <button type="button" className="justify-self-start text-xs text-primary underline" onClick={() => setShowCopies(true)}>
                    Cc/Bcc
                  </button>
                )}
                <Textarea aria-label="Reply" rows={3} placeholder="Write your reply..." value={body} onChange={(e) => setBody(e.target.value)} />
                <Button className="justify-self-end" disabled={!canSend} onClick={() => void send()}>
                  {inbox.sending ? 'Sending...' : 'Send'}
                </Button>
              </div>
            </>
          )}
        </div>
      </div>
    </div>
  )
}
