// Annual performance reviews: managers see and write everyone's, employees read their own.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import { bodyText, enc, json, listThunk } from '../money/requests'

export interface PerformanceReview {
  id: string
  employee?: { id: string; name?: string | null } | null
  reviewYear: number
  rating: number | null
  comments?: string | null
  goals?: string | null
  status: string
  reviewedBy?: { name?: string | null } | null
}

export interface ReviewBody {
  employeeId?: string
  reviewYear: number
  rating?: number
  comments: string
  goals: string
}

export interface ReviewStaff {
  id: string
  fullName: string
}

export interface ReviewsState {
  reviews: PerformanceReview[]
  staffList: ReviewStaff[]
  loading: boolean
  staffLoading: boolean
  actionLoading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: ReviewsState = {
  reviews: [],
  staffList: [],
  loading: true,
  staffLoading: false,
  actionLoading: false,
  error: null,
}

export const fetchReviews = createAsyncThunk<PerformanceReview[], void, { rejectValue: string }>(
  'admin/reviews/fetchAll',
  async (_, { rejectWithValue }) => {
    try {
      const res = await apiFetch('/admin/reviews')
      if (!res.ok) return rejectWithValue('Failed to load reviews')
      const data = ((await res.json()) as { data?: unknown } | null)?.data
      return Array.isArray(data) ? (data as PerformanceReview[]) : []
    } catch (e) {
      return rejectWithValue(e instanceof Error && e.message ? e.message : 'Failed to load reviews')
    }
  },
)
export const fetchReviewStaff = listThunk<ReviewStaff>('admin/reviews/fetchStaff', 'Failed to load staff', () => '/admin/staff')

function reviewRequest<A>(type: string, failure: string, request: (arg: A) => [string, RequestInit]) {
  return createAsyncThunk<PerformanceReview, A, { rejectValue: string }>(type, async (arg, { rejectWithValue }) => {
    try {
      const [path, init] = request(arg)
      const res = await apiFetch(path, init)
      if (!res.ok) return rejectWithValue(await bodyText(res, failure))
      return ((await res.json()) as { data: PerformanceReview }).data
    } catch {
      return rejectWithValue(failure)
    }
  })
}

export const createReview = reviewRequest<ReviewBody>('admin/reviews/create', 'Failed to create review', (body) => ['/admin/reviews', json('POST', body)])
export const updateReview = reviewRequest<{ id: string; body: ReviewBody }>('admin/reviews/update', 'Failed to update review', ({ id, body }) => [
  `/admin/reviews/${enc(id)}`,
  json('PATCH', body),
])
export const deleteReview = createAsyncThunk<string, string, { rejectValue: string }>('admin/reviews/delete', async (id, { rejectWithValue }) => {
  try {
    const res = await apiFetch(`/admin/reviews/${enc(id)}`, json('DELETE'))
    if (!res.ok) return rejectWithValue('Failed to delete review')
    return id
  } catch {
    return rejectWithValue('Failed to delete review')
  }
})

const slice = createSlice({
  name: 'admin/reviews',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchReviews.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchReviews.fulfilled, (state, action) => {
        state.loading = false
        state.reviews = action.payload
      })
      .addCase(fetchReviews.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(fetchReviewStaff.pending, (state) => {
        state.staffLoading = true
      })
      .addCase(fetchReviewStaff.fulfilled, (state, action) => {
        state.staffLoading = false
        state.staffList = action.payload
      })
      .addCase(fetchReviewStaff.rejected, (state, action) => {
        state.staffLoading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(createReview.fulfilled, (state, action) => {
        state.actionLoading = false
        state.reviews.unshift(action.payload)
      })
      .addCase(updateReview.fulfilled, (state, action) => {
        state.actionLoading = false
        state.reviews = state.reviews.map((r) => (r.id === action.payload.id ? action.payload : r))
      })
      .addCase(deleteReview.fulfilled, (state, action) => {
        state.actionLoading = false
        state.reviews = state.reviews.filter((r) => r.id !== action.payload)
      })
    for (const thunk of [createReview, updateReview, deleteReview]) {
      builder
        .addCase(thunk.pending, (state) => {
          state.actionLoading = true
        })
        .addCase(thunk.rejected, (state, action) => {
          state.actionLoading = false
          state.error = (action.payload as string | undefined) ?? 'Error'
        })
    }
  },
})

export default slice.reducer

declare module '@core/store' {
  interface AdminSlices {
    reviews: ReviewsState
  }
}

interface Root {
  admin: { reviews: ReviewsState }
}
export const selectReviews = (state: Root) => state.admin.reviews
