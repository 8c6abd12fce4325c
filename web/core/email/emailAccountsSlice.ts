// The business's connected mailboxes: listing, the OAuth links, the SMTP connection, switching on and
// off, signatures, disconnecting and the default account. Read by the outreach pages and the leads page.
import { createAsyncThunk, createSlice, isFulfilled, isPending, isRejected } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'

export interface EmailAccount {
  id: string
  emailAddress: string
  displayName: string
  provider: string
  isActive: boolean
  isDefault: boolean
  lastError?: string | null
  signatureHtml: string | null
}

export interface SmtpConnection {
  emailAddress: string
  displayName?: string
  smtpHost: string
  smtpPort: number
  smtpSecure: boolean
  smtpUsername?: string
  smtpPassword: string
  imapHost?: string
  imapPort?: number
}

export interface EmailAccountsState {
  accounts: EmailAccount[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: EmailAccountsState = { accounts: [], loading: true, actionLoading: false, error: null }

/** The answer's body, or the failure: the server's message when `ownMessage`, else the fallback. */
export async function sendMail(
  path: string,
  init: RequestInit | undefined,
  failure: string,
  ownMessage = false,
): Promise<{ data?: unknown; message?: string }> {
  let res: Response
  try {
    res = await apiFetch(path, init)
  } catch {
    throw new Error(failure)
  }
  const body = ((await res.json().catch(() => null)) ?? {}) as { data?: unknown; message?: string }
  if (!res.ok) throw new Error(ownMessage && typeof body.message === 'string' && body.message ? body.message : failure)
  return body
}

const accountPath = (id: string) => `/admin/email-accounts/${encodeURIComponent(id)}`

/**
 * A thunk over sendMail: `request` gives the path and init, `read` the result from the answer's body (by
 * default its data object). No result rejects with the failure; a failed exchange with sendMail's text.
 */
export function mailThunk<Arg, Result>(
  type: string,
  failure: string,
  request: (arg: Arg) => [string, RequestInit | undefined],
  read: (body: { data?: unknown }, arg: Arg) => Result | undefined = (body) =>
    body.data && typeof body.data === 'object' ? (body.data as Result) : undefined,
  ownMessage = false,
) {
  return createAsyncThunk<Result, Arg, { rejectValue: string }>(type, async (arg, { rejectWithValue }) => {
    try {
      const result = read(await sendMail(...request(arg), failure, ownMessage), arg)
      return result === undefined ? rejectWithValue(failure) : result
    } catch (e) {
      return rejectWithValue(e instanceof Error ? e.message : failure)
    }
  })
}

export const fetchEmailAccounts = mailThunk<void, EmailAccount[]>(
  'admin/emailAccounts/fetch',
  'Failed to load email accounts',
  () => ['/admin/email-accounts', undefined],
  (body) => (Array.isArray(body.data) ? (body.data as EmailAccount[]) : []),
)

const urlOf = (body: { data?: unknown }) => {
  const url = (body.data as { url?: unknown } | undefined)?.url
  return typeof url === 'string' && url ? url : undefined
}
export const fetchGmailAuthUrl = mailThunk<void, string>(
  'admin/emailAccounts/gmailAuthUrl',
  'Failed to get Gmail auth URL',
  () => ['/admin/email-accounts/gmail/auth-url', undefined],
  urlOf,
)
export const fetchOutlookAuthUrl = mailThunk<void, string>(
  'admin/emailAccounts/outlookAuthUrl',
  'Failed to get Outlook auth URL',
  () => ['/admin/email-accounts/outlook/auth-url', undefined],
  urlOf,
)

export const connectSmtpAccount = mailThunk<SmtpConnection, EmailAccount>(
  'admin/emailAccounts/connectSmtp',
  'Failed to connect account',
  (body) => ['/admin/email-accounts/smtp', { method: 'POST', body: JSON.stringify(body) }],
  undefined,
  true,
)

export const updateEmailAccount = mailThunk<{ id: string; isActive?: boolean; signatureHtml?: string | null }, EmailAccount>(
  'admin/emailAccounts/update',
  'Failed to update account',
  ({ id, ...fields }) => [accountPath(id), { method: 'PATCH', body: JSON.stringify(fields) }],
)

export const disconnectEmailAccount = mailThunk<string, string>(
  'admin/emailAccounts/disconnect',
  'Failed to disconnect account',
  (id) => [accountPath(id), { method: 'DELETE' }],
  (_body, id) => id,
)

export const setDefaultEmailAccount = mailThunk<string, EmailAccount>(
  'admin/emailAccounts/setDefault',
  'Failed to set default account',
  (id) => [`${accountPath(id)}/set-default`, { method: 'POST' }],
)

const changes = [connectSmtpAccount, updateEmailAccount, disconnectEmailAccount, setDefaultEmailAccount] as const

const emailAccountsSlice = createSlice({
  name: 'admin/emailAccounts',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchEmailAccounts.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchEmailAccounts.fulfilled, (state, action) => {
        state.loading = false
        state.accounts = action.payload
      })
      .addCase(fetchEmailAccounts.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(connectSmtpAccount.fulfilled, (state, action) => {
        // A known address comes back as the account it was.
        const i = state.accounts.findIndex((a) => a.id === action.payload.id)
        if (i >= 0) state.accounts[i] = action.payload
        else state.accounts.push(action.payload)
      })
      .addCase(updateEmailAccount.fulfilled, (state, action) => {
        state.accounts = state.accounts.map((a) => (a.id === action.payload.id ? action.payload : a))
      })
      .addCase(disconnectEmailAccount.fulfilled, (state, action) => {
        state.accounts = state.accounts.map((a) => (a.id === action.payload ? { ...a, isActive: false, isDefault: false } : a))
      })
      .addCase(setDefaultEmailAccount.fulfilled, (state, action) => {
        state.accounts = state.accounts.map((a) =>
          a.id === action.payload.id ? action.payload : { ...a, isDefault: false },
        )
      })
    builder
      .addMatcher(isPending(...changes), (state) => {
        state.actionLoading = true
      })
      .addMatcher(isFulfilled(...changes), (state) => {
        state.actionLoading = false
      })
      .addMatcher(isRejected(...changes), (state) => {
        state.actionLoading = false
      })
  },
})

export default emailAccountsSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    emailAccounts: EmailAccountsState
  }
}

export interface EmailAccountsRootState {
  admin: { emailAccounts: EmailAccountsState }
}

export const selectEmailAccounts = (state: EmailAccountsRootState) => state.admin.emailAccounts.accounts
export const selectEmailAccountsLoading = (state: EmailAccountsRootState) => state.admin.emailAccounts.loading
export const selectEmailAccountsBusy = (state: EmailAccountsRootState) => state.admin.emailAccounts.actionLoading
/** The accounts offered as senders. */
export const activeAccountsOf = (accounts: EmailAccount[]) => accounts.filter((a) => a.isActive)
