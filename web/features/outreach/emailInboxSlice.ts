// The inbox: the business's threads, the open thread's messages, and replies.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { sendMail } from '@core/email/emailAccountsSlice'

export interface EmailThread {
  threadKey: string
  counterpartName: string
  counterpartEmail: string
  lastSubject: string
  lastSnippet: string
  occurredAt: string
  unreadCount: number
}

export interface EmailMessage {
  id: string
  direction: string
  counterpartName: string
  counterpartEmail: string
  occurredAt: string
  subject: string
  bodyHtml: string
}

export interface EmailInboxState {
  threads: EmailThread[]
  threadsLoading: boolean
  activeThreadKey: string | null
  messages: EmailMessage[]
  messagesLoading: boolean
  sending: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: EmailInboxState = {
  threads: [],
  threadsLoading: true,
  activeThreadKey: null,
  messages: [],
  messagesLoading: false,
  sending: false,
  error: null,
}

const threadPath = (key: string) => `/admin/email-inbox/threads/${encodeURIComponent(key)}`

export const fetchThreads = createAsyncThunk<EmailThread[], void, { rejectValue: string }>(
  'admin/emailInbox/fetchThreads',
  async (_arg, { rejectWithValue }) => {
    const failure = 'Failed to load inbox'
    try {
      const body = await sendMail('/admin/email-inbox/threads', undefined, failure)
      return Array.isArray(body.data) ? (body.data as EmailThread[]) : []
    } catch {
      return rejectWithValue(failure)
    }
  },
)

export const fetchThreadMessages = createAsyncThunk<
  { threadKey: string; messages: EmailMessage[] },
  string,
  { rejectValue: string }
>('admin/emailInbox/fetchThreadMessages', async (threadKey, { rejectWithValue }) => {
  const failure = 'Failed to load conversation'
  try {
    const body = await sendMail(threadPath(threadKey), undefined, failure)
    return { threadKey, messages: Array.isArray(body.data) ? (body.data as EmailMessage[]) : [] }
  } catch {
    return rejectWithValue(failure)
  }
})

export interface ReplyRequest {
  threadKey: string
  accountId: string
  subject: string
  body: string
  cc?: string
  bcc?: string
}

export const sendReply = createAsyncThunk<EmailMessage, ReplyRequest, { rejectValue: string }>(
  'admin/emailInbox/sendReply',
  async ({ threadKey, ...fields }, { rejectWithValue }) => {
    const failure = 'Failed to send reply'
    try {
      const body = await sendMail(`${threadPath(threadKey)}/reply`, { method: 'POST', body: JSON.stringify(fields) }, failure, true)
      if (!body.data || typeof body.data !== 'object') return rejectWithValue(failure)
      return body.data as EmailMessage
    } catch (e) {
      return rejectWithValue(e instanceof Error ? e.message : failure)
    }
  },
)

const emailInboxSlice = createSlice({
  name: 'admin/emailInbox',
  initialState,
  reducers: {
    clearActiveThread(state) {
      state.activeThreadKey = null
      state.messages = []
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(fetchThreads.pending, (state) => {
        state.threadsLoading = true
        state.error = null
      })
      .addCase(fetchThreads.fulfilled, (state, action) => {
        state.threadsLoading = false
        state.threads = action.payload
      })
      .addCase(fetchThreads.rejected, (state, action) => {
        state.threadsLoading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(fetchThreadMessages.pending, (state, action) => {
        state.messagesLoading = true
        // The badge goes at once.
        const t = state.threads.find((x) => x.threadKey === action.meta.arg)
        if (t) t.unreadCount = 0
      })
      .addCase(fetchThreadMessages.fulfilled, (state, action) => {
        state.messagesLoading = false
        state.activeThreadKey = action.payload.threadKey
        state.messages = action.payload.messages
        const t = state.threads.find((x) => x.threadKey === action.payload.threadKey)
        if (t) t.unreadCount = 0
      })
      .addCase(fetchThreadMessages.rejected, (state, action) => {
        state.messagesLoading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(sendReply.pending, (state) => {
        state.sending = true
      })
      .addCase(sendReply.fulfilled, (state, action) => {
        state.sending = false
        state.messages.push(action.payload)
      })
      .addCase(sendReply.rejected, (state) => {
        state.sending = false
      })
  },
})

export const { clearActiveThread } = emailInboxSlice.actions
export default emailInboxSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    emailInbox: EmailInboxState
  }
}

export interface EmailInboxRootState {
  admin: { emailInbox: EmailInboxState }
}

export const selectInbox = (state: EmailInboxRootState) => state.admin.emailInbox
