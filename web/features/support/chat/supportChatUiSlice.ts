// state.admin.supportChatUi: asks the owner's chat widget to open, optionally with a message to send.
import { createSlice, type PayloadAction } from '@reduxjs/toolkit'

export interface SupportChatUiState {
  nonce: number
  pendingMessage: string | null
}

export const initialState: SupportChatUiState = { nonce: 0, pendingMessage: null }

const supportChatUiSlice = createSlice({
  name: 'supportChatUi',
  initialState,
  reducers: {
    requestOpenChat(state, action: PayloadAction<string | undefined>) {
      state.pendingMessage = action.payload ?? null
      state.nonce += 1
    },
    clearPendingChatMessage(state) {
      state.pendingMessage = null
    },
  },
})

declare module '@core/store' {
  interface AdminSlices {
    supportChatUi: SupportChatUiState
  }
}

export const { requestOpenChat, clearPendingChatMessage } = supportChatUiSlice.actions
export const selectSupportChatUi = (state: { admin: { supportChatUi: SupportChatUiState } }) => state.admin.supportChatUi
export default supportChatUiSlice.reducer
